// The fingerprint-login settings of ApplicationData (the login itself is switched off).
#include <cstdlib>

#include "app/core/app/application_data.h"
#include "platform/foundation/device.h"
#include "platform/foundation/local_authentication.h"

namespace {

constexpr const char* kTouchIdConfigDefault = "touchIdConfig";

}  // namespace

std::optional<std::string> ApplicationData::getTouchIdConfig() {
  // A stored value wins; otherwise, on systems above 8, biometric support is decided once and
  // stored, so later changes on the device aren't seen.
  if (auto config = userDefaultsObjForKey(kTouchIdConfigDefault)) return config;
  if (platform::Device::systemVersionNumber() <= 8.0) return std::nullopt;
  std::string config = platform::LocalAuthentication::canEvaluateBiometricsPolicy() ? "def" : "unsuport";
  setUserDefaultsObj(platform::Value(config), kTouchIdConfigDefault);
  return config;
}
