// The fingerprint-login setting: decided once on systems above 8, then read back.
#include <gtest/gtest.h>

#include "app/core/app/application_data.h"
#include "platform/foundation/device.h"
#include "platform/foundation/local_authentication.h"
#include "platform/foundation/user_defaults.h"
#include "tests/support/test_support.h"

namespace velmora::test {
namespace {

class TouchIdConfigTest : public SandboxTest {
 protected:
  // The cases switch biometrics off, so the default is restored for later tests.
  void TearDown() override {
    platform::LocalAuthentication::setBiometricsAvailable(true);
    SandboxTest::TearDown();
  }
};

TEST_F(TouchIdConfigTest, IsDecidedOnceOnSystemsAboveEight) {
  struct Case {
    const char* systemVersion;
    bool biometrics;
    std::optional<std::string> stored;
    std::optional<std::string> expected;
  };
  // With nothing stored, "8.1" and "9.0" decide "def", or "unsuport" without biometrics, while
  // "8.0" and below leave the setting unset. A stored value is returned unchanged on any system.
  const Case cases[] = {
      {"9.0", true, std::nullopt, "def"},
      {"9.0", false, std::nullopt, "unsuport"},
      {"8.1", true, std::nullopt, "def"},
      {"8.0", true, std::nullopt, std::nullopt},
      {"7.1", false, std::nullopt, std::nullopt},
      {"7.1", true, "unsuport", "unsuport"},
      {"9.0", true, "unsuport", "unsuport"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.systemVersion) + (c.biometrics ? " with" : " without") + " biometrics");
    auto& defaults = platform::UserDefaults::standard();
    // Removing first makes each case start from only the value it stores itself.
    defaults.remove("touchIdConfig");
    if (c.stored) defaults.set("touchIdConfig", *c.stored);
    platform::Device::setSystemVersion(c.systemVersion);
    platform::LocalAuthentication::setBiometricsAvailable(c.biometrics);

    // Each case gets a fresh ApplicationData, so nothing carries over from the previous case's
    // object.
    ApplicationData data;
    EXPECT_EQ(data.getTouchIdConfig(), c.expected);
    EXPECT_EQ(defaults.string("touchIdConfig"), c.expected) << "what is answered is what is stored";
  }
}

TEST_F(TouchIdConfigTest, FingerprintLoginIsOffAndItsCompletionNeverRuns) {
  ApplicationData data;
  // Even with an account registered, fingerprint login stays unsupported and off for it.
  data.setTouchIdLoginAcount("demo01", "demo1234");
  EXPECT_FALSE(data.isSupportTouchId());
  EXPECT_FALSE(data.touchIdLoginEableOnAcount("demo01"));
  bool called = false;
  data.localAuthenticationLoginAccount("demo01", [&](bool) { called = true; });
  // The predicate is never true, so this just runs the loop for 20 ms, giving a late completion
  // the chance to show up.
  pumpUntil([] { return false; }, std::chrono::milliseconds(20));
  EXPECT_FALSE(called);
}

}  // namespace
}  // namespace velmora::test
