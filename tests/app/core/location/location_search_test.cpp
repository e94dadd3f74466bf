// The location search: one at a time, a time-out, reverse geocoding of the first fix, and
// every failure reported through "kLocationSearchFaild".
#include <gtest/gtest.h>

#include <chrono>

#include "app/core/util/log_manager.h"
#include "platform/foundation/device.h"
#include "platform/foundation/user_defaults.h"
#include "platform/location/geocoder.h"
#include "platform/location/location_services.h"
#include "tests/app/core/location/location_fixture.h"

namespace velmora::test {
namespace {

using namespace std::chrono_literals;

// This is the fake services' shared instance, reset by the fixture around each test.
platform::LocationServices& phone() { return platform::LocationServices::shared(); }

// The time-out failure carries code 0 in the app's domain, with the search's own seconds.
platform::Error timeOutError(double seconds) {
  return {kVLLocationErrorDomain, 0,
          platform::Value{{"message", "requestLocationTimeOut"}, {"timeInterval", seconds}}};
}

TEST_F(LocationSearchTest, TheFirstFixIsGeocodedStoredAndReadBackByTheNextProcess) {
  ASSERT_TRUE(appData->startUpdateLocationWithTimeOut(30));
  EXPECT_TRUE(appData->locationSearching());
  EXPECT_EQ(appData->locationManager()->desiredAccuracy(), platform::kCLLocationAccuracyBest);
  EXPECT_EQ(appData->locationManager()->distanceFilter(), 1000);

  // Two seconds of fake time are enough for the default fix and its geocoding to complete.
  elapse(2s);
  auto place = appData->location();
  ASSERT_TRUE(place);
  EXPECT_FALSE(appData->locationSearching());
  EXPECT_EQ(platform::LocationManager::authorizationStatus(),
            platform::kCLAuthorizationStatusAuthorizedAlways);
  EXPECT_EQ(place->latLngString(), "31.230416,121.473701");
  EXPECT_EQ(place->state, "上海市");
  EXPECT_EQ(place->city, "上海市");
  EXPECT_EQ(place->subLocality, "黄浦区");
  EXPECT_EQ(place->address, "上海市黄浦区人民大道200号");
  EXPECT_TRUE(place->updateTime.has_value());
  EXPECT_EQ(locationChanges, 1);

  // The time-out of a search that found its place never fires.
  elapse(60s);
  EXPECT_TRUE(failures.empty());

  platform::UserDefaults::standard().reload();
  auto nextProcess = std::make_shared<ApplicationData>();
  ASSERT_TRUE(nextProcess->location());
  EXPECT_EQ(nextProcess->location()->latLngString(), place->latLngString());
  EXPECT_EQ(nextProcess->location()->address, place->address);
}

TEST_F(LocationSearchTest, ServicesSwitchedOffFailAtOnceWithoutATimer) {
  // With services off, the failure is posted within the call, so no settle comes before the check.
  phone().setEnabled(false);
  EXPECT_FALSE(appData->startUpdateLocationWithTimeOut(30));
  ASSERT_EQ(failures.size(), 1u) << "the failure is posted inside the call";
  EXPECT_EQ(failures[0], (platform::Error{kVLLocationErrorDomain, 1,
                                          platform::Value{{"message", "locationServiceEnabledError"}}}));
  EXPECT_FALSE(appData->locationSearching());
  elapse(60s);
  EXPECT_EQ(failures.size(), 1u);
}

TEST_F(LocationSearchTest, ASecondStartIsRefusedAndTheFirstTimerStillFiresOnTime) {
  // Fixes are held, so only the timer can end this search. Its deadline is at 30 s, and the
  // refused start of 5 s at 10 s would have fired at 15 s had it replaced the timer.
  phone().setFixesHeld(true);
  ASSERT_TRUE(appData->startUpdateLocationWithTimeOut(30));
  elapse(10s);
  EXPECT_FALSE(appData->startUpdateLocationWithTimeOut(5));
  EXPECT_FALSE(appData->startUpdateLocation());

  // The clock is at 29.9 s here, just short of the deadline; the next 100 ms reach it.
  elapse(19900ms);
  EXPECT_TRUE(failures.empty()) << "the refused start must not have shortened the search";
  EXPECT_TRUE(appData->locationSearching());
  elapse(100ms);
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_EQ(failures[0], timeOutError(30));
  EXPECT_FALSE(appData->locationSearching());
  EXPECT_EQ(appData->location(), nullptr);

  // The search is over, so a new one may start; a fix released now lands without a time-out.
  ASSERT_TRUE(appData->startUpdateLocationWithTimeOut(30));
  phone().setFixesHeld(false);
  elapse(31s);
  EXPECT_TRUE(appData->location());
  EXPECT_EQ(failures.size(), 1u);
}

TEST_F(LocationSearchTest, AManagerFailureIsPostedUnchangedAndTheSearchStillTimesOut) {
  // The manager's failure does not end the search, so its timer still fires at 20 s and the
  // failure list grows to two.
  phone().setFixesHeld(true);
  LogCapture log;
  ASSERT_TRUE(appData->startUpdateLocationWithTimeOut(20));
  auto network = platform::locationError(platform::kCLErrorNetwork);
  network.userInfo["reason"] = "no signal";
  phone().simulateFailure(network);
  settle();
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_EQ(failures[0], network);
  EXPECT_TRUE(log.contains("---- location manage did fail with error:Error Domain=kCLErrorDomain Code=2"));
  EXPECT_TRUE(appData->locationSearching());

  elapse(20s);
  ASSERT_EQ(failures.size(), 2u);
  EXPECT_EQ(failures[1], timeOutError(20));
}

// The failure at the start does not end the search. The fix at 5 s lands, and the timer due at 20
// s never fires.
TEST_F(LocationSearchTest, AFixAfterAManagerFailureStillLandsAndCancelsTheTimeOut) {
  phone().setFixesHeld(true);
  ASSERT_TRUE(appData->startUpdateLocationWithTimeOut(20));
  phone().simulateFailure(platform::locationError(platform::kCLErrorLocationUnknown));
  elapse(5s);
  phone().simulateFix({39.908722, 116.397499});
  elapse(30s);
  ASSERT_EQ(failures.size(), 1u);
  ASSERT_TRUE(appData->location());
  EXPECT_EQ(appData->location()->latLngString(), "39.908722,116.397499");
}

TEST_F(LocationSearchTest, DeniedPermissionReachesTheListenersAsThePlatformsError) {
  phone().setAuthorizationAnswer(platform::kCLAuthorizationStatusDenied);
  // Denial is reported first as the platform's own error, and the search then keeps going until
  // its 10-second deadline.
  ASSERT_TRUE(appData->startUpdateLocationWithTimeOut(10));
  elapse(10s);
  ASSERT_EQ(failures.size(), 2u);
  EXPECT_EQ(failures[0], platform::locationError(platform::kCLErrorDenied));
  EXPECT_EQ(failures[1], timeOutError(10));
}

TEST_F(LocationSearchTest, AnUpdateWithoutALocationEndsTheSearchWithLocationError) {
  phone().setFixesHeld(true);
  ASSERT_TRUE(appData->startUpdateLocationWithTimeOut(30));
  // An update with an empty list of locations ends the search at once with code 1 and cancels its
  // timer.
  phone().simulateLocations({});
  settle();
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_EQ(failures[0],
            (platform::Error{kVLLocationErrorDomain, 1, platform::Value{{"message", "locationError"}}}));
  EXPECT_FALSE(appData->locationSearching());
  elapse(60s);
  EXPECT_EQ(failures.size(), 1u) << "the search's timer went with it";
  EXPECT_EQ(appData->location(), nullptr);
}

TEST_F(LocationSearchTest, CancellingStopsTheSearchSilently) {
  // Cancelling before the 5-second deadline posts nothing, and no fix arrives afterwards.
  ASSERT_TRUE(appData->startUpdateLocationWithTimeOut(5));
  appData->cancelUpdateLocation();
  EXPECT_FALSE(appData->locationSearching());
  elapse(30s);
  EXPECT_TRUE(failures.empty());
  EXPECT_EQ(appData->location(), nullptr) << "a stopped manager delivers no fix";
}

// The geocoder's answers that leave only the position: the texts and the update time stay
// empty, and nothing is reported as a failure.
TEST_F(LocationSearchTest, AFixWithoutAUsablePlacemarkKeepsThePositionAlone) {
  struct Case {
    const char* name;
    std::optional<platform::Error> error;
    std::vector<platform::Placemark> placemarks;
  };
  platform::Placemark withoutAddress;
  withoutAddress.locality = "上海市";
  const Case cases[] = {
      {"geocoding error", platform::locationError(platform::kCLErrorNetwork), {}},
      {"no placemark found", std::nullopt, {}},
      {"placemark without address", std::nullopt, {withoutAddress}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Clearing the last case's place and failures keeps each case's checks to what its own search
    // produced.
    appData->clearLocationInfo();
    failures.clear();
    phone().setGeocodeError(c.error);
    phone().setPlacemarks(c.placemarks);
    ASSERT_TRUE(appData->startUpdateLocationWithTimeOut(30));
    elapse(2s);
    auto place = appData->location();
    ASSERT_TRUE(place);
    EXPECT_EQ(place->latLngString(), "31.230416,121.473701");
    EXPECT_EQ(place->city, "");
    EXPECT_EQ(place->state, "");
    EXPECT_EQ(place->address, "");
    EXPECT_FALSE(place->updateTime.has_value());
    EXPECT_TRUE(failures.empty());
  }
}

TEST_F(LocationSearchTest, ANewerFixSupersedesTheGeocodingOfAnEarlierOne) {
  phone().setGeocodeDelay(5s);
  ASSERT_TRUE(appData->startUpdateLocationWithTimeOut(30));
  elapse(1s);  // the first fix is in; its geocoding runs for five seconds
  ASSERT_TRUE(appData->geocoder()->isGeocoding());
  phone().setFixesHeld(true);
  // The start is accepted, so the first search is no longer running although its geocoding still
  // is.
  ASSERT_TRUE(appData->startUpdateLocationWithTimeOut(30));
  phone().simulateFix({22.543099, 114.057868});
  elapse(10s);
  ASSERT_TRUE(appData->location());
  EXPECT_EQ(appData->location()->latLngString(), "22.543099,114.057868");
  // Exactly one change means the older fix's geocoding, cancelled by the newer fix, stored
  // nothing.
  EXPECT_EQ(locationChanges, 1) << "the cancelled request must not store the older position";
}

// A status that falls back to not determined is asked again, where the system offers it.
TEST_F(LocationSearchTest, AnUndeterminedPermissionIsRequestedAgain) {
  struct Case {
    const char* systemVersion;
    platform::CLAuthorizationStatus expected;
  };
  // On "9.0" the permission is asked again and comes back as always-authorized; on "7.1" it stays
  // not determined.
  for (auto c : {Case{"9.0", platform::kCLAuthorizationStatusAuthorizedAlways},
                 Case{"7.1", platform::kCLAuthorizationStatusNotDetermined}}) {
    SCOPED_TRACE(c.systemVersion);
    platform::Device::setSystemVersion(c.systemVersion);
    phone().setAuthorizationStatus(platform::kCLAuthorizationStatusAuthorizedAlways);
    // Creating the manager also creates its delegate, which must exist to see the status change
    // below.
    appData->locationManager();  // the manager, and its delegate, exist
    phone().setAuthorizationStatus(platform::kCLAuthorizationStatusNotDetermined);
    settle();
    EXPECT_EQ(platform::LocationManager::authorizationStatus(), c.expected);
  }
}

}  // namespace
}  // namespace velmora::test
