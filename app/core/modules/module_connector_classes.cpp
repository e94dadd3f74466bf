#include "app/core/modules/module_connector_classes.h"

#include <map>
#include <mutex>

namespace {

// Registrations run from static initialisers of several libraries; the lock keeps them sound
// whatever order they come in.
std::mutex& classesMutex() {
  static std::mutex mutex;
  return mutex;
}

std::map<std::string, ModuleConnectorClasses::Factory>& classes() {
  static std::map<std::string, ModuleConnectorClasses::Factory> all;
  return all;
}

}  // namespace

void ModuleConnectorClasses::registerClass(const std::string& className, Factory factory) {
  std::lock_guard lock(classesMutex());
  classes()[className] = std::move(factory);
}

void ModuleConnectorClasses::unregisterClass(const std::string& className) {
  std::lock_guard lock(classesMutex());
  classes().erase(className);
}

bool ModuleConnectorClasses::contains(const std::string& className) {
  std::lock_guard lock(classesMutex());
  return classes().count(className) > 0;
}

std::shared_ptr<DynamicModuleConnector> ModuleConnectorClasses::create(const std::string& className,
                                                                       const platform::Value& define) {
  Factory factory;
  {
    std::lock_guard lock(classesMutex());
    auto it = classes().find(className);
    if (it == classes().end()) return nullptr;
    factory = it->second;
  }
  // Outside the lock: a connector's constructor may itself look classes up.
  return factory ? factory(define) : nullptr;
}
