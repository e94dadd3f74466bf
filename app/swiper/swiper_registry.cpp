/*
 * Keeps one process-wide map from driver class name to factory, guarded by a single mutex, so
 * drivers can register from static initialisers and be looked up from any thread. create copies
 * the factory out under the lock and calls it only after releasing the lock, so a factory that
 * uses the registry itself cannot deadlock.
 */
#include "app/swiper/swiper_registry.h"

#include <map>
#include <mutex>

namespace {

struct Registry {
  std::mutex mutex;
  std::map<std::string, VLSwiperRegistry::Factory> factories;
};

// Built on first use, so registrations from static initialisers of any file find it ready.
Registry& registry() {
  // Allocated with new and never deleted, so the registry stays usable even while other files'
  // statics are being destroyed.
  static auto* instance = new Registry;
  return *instance;
}

}  // namespace

void VLSwiperRegistry::registerDriver(const std::string& className, Factory factory) {
  auto& r = registry();
  std::lock_guard lock(r.mutex);
  r.factories[className] = std::move(factory);
}

void VLSwiperRegistry::unregisterDriver(const std::string& className) {
  auto& r = registry();
  std::lock_guard lock(r.mutex);
  r.factories.erase(className);
}

std::shared_ptr<VLBaseSwiper> VLSwiperRegistry::create(const std::string& className, const platform::Value& config) {
  Factory factory;
  {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    auto it = r.factories.find(className);
    if (it == r.factories.end()) return nullptr;
    factory = it->second;
  }
  return factory(config);
}

bool VLSwiperRegistry::contains(const std::string& className) {
  auto& r = registry();
  std::lock_guard lock(r.mutex);
  return r.factories.count(className) > 0;
}

std::vector<std::string> VLSwiperRegistry::classNames() {
  auto& r = registry();
  std::lock_guard lock(r.mutex);
  std::vector<std::string> names;
  for (auto& [name, factory] : r.factories) names.push_back(name);
  return names;
}
