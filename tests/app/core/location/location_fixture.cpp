/*
 * Sets up and tears down the location tests' shared state, and lets them run fake time forward.
 * SetUp resets the location services and biometrics, installs a fake clock and a fresh
 * ApplicationData, and subscribes to the failure and location-change notifications. TearDown
 * removes the observers first, so that no callback reaches a fixture being torn down, then undoes
 * the rest.
 */
#include "tests/app/core/location/location_fixture.h"

#include <algorithm>

#include "platform/foundation/local_authentication.h"
#include "platform/foundation/notification_center.h"
#include "platform/location/location_services.h"

namespace velmora::test {

void LocationSearchTest::SetUp() {
  SandboxTest::SetUp();
  platform::LocationServices::shared().reset();
  platform::LocalAuthentication::setBiometricsAvailable(true);
  clock = std::make_unique<FakeClockScope>();
  appData = std::make_shared<ApplicationData>();
  auto& center = platform::NotificationCenter::defaultCenter();
  // A failed ASSERT_NE only returns from this lambda, so an object that is not an error is
  // reported and left out of `failures`.
  center.addObserver(observer_, kLocationSearchFaild, [this](const platform::Notification& note) {
    const auto* error = std::any_cast<platform::Error>(&note.object);
    ASSERT_NE(error, nullptr) << "the failure's object is not an error";
    failures.push_back(*error);
  });
  center.addObserver(observer_, kApplicationDataLocationDidChange,
                     [this](const platform::Notification&) { ++locationChanges; });
}

void LocationSearchTest::TearDown() {
  platform::NotificationCenter::defaultCenter().removeObserver(observer_.get());
  appData.reset();
  clock.reset();
  platform::LocationServices::shared().reset();
  platform::LocalAuthentication::setBiometricsAvailable(true);
  SandboxTest::TearDown();
}

// Drains the loop once, then advances at most 100 ms per step with a drain after each. For
// example, 250 ms runs as 100, 100, 50. A zero total only drains.
void LocationSearchTest::elapse(platform::Clock::duration total) {
  const platform::Clock::duration step = std::chrono::milliseconds(100);
  settle();
  for (platform::Clock::duration passed{}; passed < total; passed += step) {
    platform::Clock::advance(std::min(step, total - passed));
    settle();
  }
}

void LocationSearchTest::settle() { platform::RunLoop::main().drain(); }

}  // namespace velmora::test
