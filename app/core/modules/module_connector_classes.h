#pragma once
// Module connectors by class name: the bundle's "dynamicmodules" names a connector class for
// every module ("connector": "SwiperModuleConnector"), and the registry creates it through this
// process-wide table. A connector registers itself in its own .cpp file:
//
//   VL_REGISTER_MODULE_CONNECTOR(SwiperModuleConnector);  // needs a constructor (const platform::Value& define)
//
// A static archive drops an object file nothing refers to by symbol, so a library that holds
// connectors must be linked whole (as app_swiper is), or its registrations never run.
#include <functional>
#include <memory>
#include <string>

#include "platform/foundation/value.h"

class DynamicModuleConnector;

class ModuleConnectorClasses {
 public:
  using Factory = std::function<std::shared_ptr<DynamicModuleConnector>(const platform::Value& define)>;

  // A second registration of a name replaces the first.
  static void registerClass(const std::string& className, Factory factory);
  static void unregisterClass(const std::string& className);
  static bool contains(const std::string& className);
  // A new connector of that class made from the define; null when no class has that name.
  static std::shared_ptr<DynamicModuleConnector> create(const std::string& className, const platform::Value& define);
};

template <class Connector>
struct ModuleConnectorRegistrar {
  explicit ModuleConnectorRegistrar(const char* className) {
    ModuleConnectorClasses::registerClass(className, [](const platform::Value& define) {
      return std::static_pointer_cast<DynamicModuleConnector>(std::make_shared<Connector>(define));
    });
  }
};

#define VL_REGISTER_MODULE_CONNECTOR(Connector) \
  static const ModuleConnectorRegistrar<Connector> vlModuleConnectorRegistrar_##Connector(#Connector)
