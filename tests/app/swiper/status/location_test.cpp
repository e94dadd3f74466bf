// The validation's wait for the phone's place, and what a failed search leaves.
#include <gtest/gtest.h>

#include <functional>

#include "app/core/app/application_data.h"
#include "app/core/app/golable_attribute.h"
#include "platform/location/location.h"
#include "platform/location/location_services.h"
#include "tests/app/swiper/status/swiper_status_fixture.h"

namespace velmora::test {
namespace {

using namespace std::chrono_literals;
using platform::LocationServices;

// Each case sets up failure conditions, injects one failure after validation starts, and records
// the expected text and retry flag.
struct LocationFailureCase {
  const char* name;
  std::function<void()> arrange;  // before the validation starts
  std::function<void()> act;      // after it started
  const char* text;
  bool retry;
};

TEST_F(SwiperStatusTest, ALocationFailureEndsTheValidationWithItsTextAndSendsNothing) {
  auto& services = LocationServices::shared();
  // Services off and permission denied fail before any search; the other two fail through
  // simulateFailure while fixes are held.
  const LocationFailureCase cases[] = {
      {"location services off", [&] { services.setEnabled(false); }, [] {}, kRetryText, true},
      {"permission denied", [&] { services.setAuthorizationAnswer(platform::kCLAuthorizationStatusDenied); },
       [] {}, "请打开地理位置服务", false},
      {"network", [&] { services.setFixesHeld(true); },
       [&] { services.simulateFailure(platform::locationError(platform::kCLErrorNetwork)); },
       "网络信号不佳，定位失败", false},
      {"other platform failure", [&] { services.setFixesHeld(true); },
       [&] { services.simulateFailure(platform::locationError(platform::kCLErrorHeadingFailure)); }, "定位失败3",
       false},
  };
  int index = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The shared services keep settings across cases, so they are reset and the fix delay set to
    // zero first.
    services.reset();
    services.setFixDelay(0s);
    c.arrange();
    // A distinct serial per case keeps models and gateway records apart.
    auto model = modelFor("CSN-L" + std::to_string(index++));

    Outcome outcome;
    startValidate(model, outcome);
    c.act();
    ASSERT_TRUE(waitFor(outcome));

    EXPECT_FALSE(outcome.succ);
    EXPECT_EQ(model->errorMessage(), c.text);
    // Only the services-off case counts as retryable.
    EXPECT_EQ(VLPOSDeviceModel::locationErrorSupportRetry(outcome.dict["err"]), c.retry);
    // An empty place marks a location failure; a gateway failure leaves it set.
    EXPECT_EQ(model->latLngString(), std::nullopt) << "how callers tell a location failure";
    EXPECT_EQ(model->status(), -1);
    // Cancelling the search ensures the next case starts with none running.
    appData()->cancelUpdateLocation();
  }
  // After all four cases, no status request was ever sent.
  EXPECT_EQ(requestCount(kStatusAction), 0u);
}

TEST_F(SwiperStatusTest, ASearchThatFindsNothingTimesOutAfterThirtySeconds) {
  // The fake clock lets 30 seconds pass instantly.
  FakeClockScope clock;
  LocationServices::shared().setFixesHeld(true);
  auto model = modelFor("CSN-SLOW");
  Outcome outcome;
  startValidate(model, outcome);

  // At 29s the validation is still waiting; one more second ends it with the retry text, and the
  // error is retryable.
  clock.advance(29s);
  settle();
  EXPECT_FALSE(outcome.finished);
  clock.advance(1s);
  settle();

  ASSERT_TRUE(outcome.finished);
  EXPECT_FALSE(outcome.succ);
  EXPECT_EQ(model->errorMessage(), kRetryText);
  EXPECT_TRUE(VLPOSDeviceModel::locationErrorSupportRetry(outcome.dict["err"]));
  EXPECT_EQ(requestCount(kStatusAction), 0u);
}

// Platform errors map to texts by code. An error in kVLLocationErrorDomain gives the retry text,
// and one from another domain gives nullopt.
TEST_F(SwiperStatusTest, LocationFailureTextsByDomainAndCode) {
  const struct {
    platform::Error error;
    std::optional<std::string> text;
  } cases[] = {
      {platform::locationError(platform::kCLErrorDenied), "请打开地理位置服务"},
      {platform::locationError(platform::kCLErrorRegionMonitoringDenied), "请打开地理位置服务"},
      {platform::locationError(platform::kCLErrorNetwork), "网络信号不佳，定位失败"},
      {platform::locationError(platform::kCLErrorLocationUnknown), "定位失败0"},
      {platform::Error{kVLLocationErrorDomain, 0, {}}, kRetryText},
      {platform::Error{"NSURLErrorDomain", -1001, {}}, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error.description());
    EXPECT_EQ(VLPOSDeviceModel::messageByLocationServiceError(c.error), c.text);
    // Retry is offered exactly when the error is in kVLLocationErrorDomain.
    EXPECT_EQ(VLPOSDeviceModel::locationErrorSupportRetry(c.error), c.error.domain == kVLLocationErrorDomain);
  }
  // A bare value carrying only a code, with no domain, is never retryable.
  EXPECT_FALSE(VLPOSDeviceModel::locationErrorSupportRetry(platform::Value{{"code", -1001}}));
}

TEST_F(SwiperStatusTest, OnlyTheLaterOfTwoValidationsWaitingForThePlaceIsAnswered) {
  gateway->setSwiperState("CSN-TWICE", sim::SwiperState::bound, "demo01");
  auto model = modelFor("CSN-TWICE");
  Outcome first, second;
  startValidate(model, first);
  startValidate(model, second);

  // Both validations wait on the same place: only the second completes, and just one status
  // request is sent.
  ASSERT_TRUE(waitFor(second));
  settle();

  EXPECT_FALSE(first.finished);
  EXPECT_TRUE(second.succ);
  EXPECT_EQ(requestCount(kStatusAction), 1u);
}

TEST_F(SwiperStatusTest, ALogoutWhileWaitingForThePlaceFailsOnceAndSendsNothing) {
  auto& services = LocationServices::shared();
  services.setFixesHeld(true);
  auto model = modelFor("CSN-LOGOUT");
  Outcome outcome;
  startValidate(model, outcome);

  // Logout clears the place and ends the wait at once, without pumping, as a failure with the
  // retry text.
  GolableAttribute::logout(std::any());

  ASSERT_TRUE(outcome.finished) << "the cleared place ends the wait";
  EXPECT_FALSE(outcome.succ);
  EXPECT_EQ(model->errorMessage(), kRetryText);

  // The search itself goes on; its fix reaches nobody.
  services.simulateFix(LocationServices::defaultPosition());
  // The search keeps running; its fix arrives but no validation sends a request.
  ASSERT_TRUE(pumpUntil([&] { return appData()->location() != nullptr; }));
  settle();
  EXPECT_EQ(requestCount(kStatusAction), 0u);
}

TEST_F(SwiperStatusTest, AModelReleasedWhileWaitingHearsNothing) {
  auto& services = LocationServices::shared();
  services.setFixesHeld(true);
  Outcome outcome;
  {
    auto model = modelFor("CSN-GONE");
    startValidate(model, outcome);
  }

  services.simulateFix(LocationServices::defaultPosition());
  ASSERT_TRUE(pumpUntil([&] { return appData()->location() != nullptr; }));
  settle();

  EXPECT_FALSE(outcome.finished);
  EXPECT_EQ(requestCount(kStatusAction), 0u);
}

}  // namespace
}  // namespace velmora::test
