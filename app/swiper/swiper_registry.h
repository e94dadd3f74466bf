#pragma once
// Drivers by class name: the reader configuration names a driver class ("swiper": "FakeSwiper"),
// and the context creates it through this process-wide registry. A driver registers itself in
// its own .cpp file:
//
//   VL_REGISTER_SWIPER(FakeSwiper);   // needs a constructor FakeSwiper(platform::Value config)
//
// The app_swiper library is linked whole, so a registration is never dropped by the linker.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/value.h"

class VLBaseSwiper;

class VLSwiperRegistry {
 public:
  using Factory = std::function<std::shared_ptr<VLBaseSwiper>(const platform::Value& config)>;

  // Registers `factory` under `className`; a second registration of a name replaces the first.
  static void registerDriver(const std::string& className, Factory factory);
  static void unregisterDriver(const std::string& className);
  // A new driver of that class with the definition, or null when no such class is registered.
  static std::shared_ptr<VLBaseSwiper> create(const std::string& className, const platform::Value& config);
  static bool contains(const std::string& className);
  static std::vector<std::string> classNames();
};

template <class Driver>
struct VLSwiperRegistrar {
  explicit VLSwiperRegistrar(const char* className) {
    VLSwiperRegistry::registerDriver(className, [](const platform::Value& config) {
      return std::static_pointer_cast<VLBaseSwiper>(std::make_shared<Driver>(config));
    });
  }
};

#define VL_REGISTER_SWIPER(Driver) \
  static const VLSwiperRegistrar<Driver> vlSwiperRegistrar_##Driver(#Driver)
