#pragma once
// The device's biometric check as the app sees it: whether the biometrics policy can be
// evaluated (a sensor is present and a finger enrolled). Tests switch it.
#include <atomic>

namespace platform {

class LocalAuthentication {
 public:
  static bool canEvaluateBiometricsPolicy() { return available().load(); }
  static void setBiometricsAvailable(bool value) { available().store(value); }

 private:
  static std::atomic<bool>& available() {
    static std::atomic<bool> value{true};
    return value;
  }
};

}  // namespace platform
