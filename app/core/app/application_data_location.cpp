// The location search of ApplicationData: the manager's delegate, the time-out and the
// reverse geocoding of the first fix.
#include <cmath>
#include <cstdlib>

#include "app/core/app/application_data.h"
#include "app/core/util/log_manager.h"
#include "platform/foundation/device.h"
#include "platform/foundation/notification_center.h"
#include "platform/location/geocoder.h"

namespace {

// The manager reports a new position only after a move of this many metres.
constexpr double kDistanceFilterMetres = 1000;
// A time-out beyond this (or not a number) is taken as this long: the clock cannot hold more.
constexpr double kLongestTimeout = 10.0 * 365 * 24 * 3600;

// The search's own errors use code 0 for the time-out and 1 for disabled services or an update
// without a position.
platform::Error searchError(int64_t code, platform::Value userInfo) {
  return platform::Error{kVLLocationErrorDomain, code, std::move(userInfo)};
}

void postSearchFailure(const platform::Error& error) {
  platform::NotificationCenter::defaultCenter().post(kLocationSearchFaild, error);
}

// NaN or a negative time-out fires at once, and anything above kLongestTimeout is clamped, e.g.
// 1e12 seconds waits about ten years.
platform::Clock::duration timerDelay(double seconds) {
  if (std::isnan(seconds) || seconds < 0) return platform::Clock::duration::zero();
  return platform::seconds(std::min(seconds, kLongestTimeout));
}

}  // namespace

// The delegate is held weakly, so the manager never keeps this object alive; weak_from_this needs
// the object to be owned by a shared_ptr.
std::shared_ptr<platform::LocationManager> ApplicationData::locationManager() {
  if (!locationManager_) {
    locationManager_ = std::make_shared<platform::LocationManager>();
    locationManager_->setDelegate(std::weak_ptr<ApplicationData>(weak_from_this()));
    locationManager_->setDesiredAccuracy(platform::kCLLocationAccuracyBest);
    locationManager_->setDistanceFilter(kDistanceFilterMetres);
  }
  return locationManager_;
}

std::shared_ptr<platform::Geocoder> ApplicationData::geocoder() {
  if (!geocoder_) geocoder_ = std::make_shared<platform::Geocoder>();
  return geocoder_;
}

// The timer is armed only when a new search started; a running search keeps its own time-out, and
// a previous timer is cancelled before being replaced.
bool ApplicationData::startUpdateLocationWithTimeOut(double seconds) {
  if (!startUpdateLocation()) return false;
  locationSearchTimeout_ = seconds;
  if (locationServiceSearchTimer_) locationServiceSearchTimer_->cancel();
  locationServiceSearchTimer_ =
      platform::RunLoop::main().postAfter(timerDelay(seconds), [weak = weak_from_this()] {
        if (auto self = weak.lock()) self->locationSearchTimeoutHandler();
      });
  return true;
}

// Disabled services are reported even when a search is already running; a second start while
// searching returns false without posting.
bool ApplicationData::startUpdateLocation() {
  if (!platform::LocationManager::locationServicesEnabled()) {
    postSearchFailure(searchError(1, {{"message", "locationServiceEnabledError"}}));
    return false;
  }
  if (locationSearching_) return false;
  locationSearching_ = true;
  auto manager = locationManager();
  // Authorization is requested only on systems of version 8 or later, before updates start.
  if (platform::Device::systemVersionNumber() >= 8.0) manager->requestAlwaysAuthorization();
  manager->startUpdatingLocation();
  return true;
}

// Harmless when nothing runs: it clears the flag and timer without a report, and geocoding already
// under way still stores its result.
void ApplicationData::cancelUpdateLocation() {
  locationSearching_ = false;
  if (locationManager_) locationManager_->stopUpdatingLocation();
  if (locationServiceSearchTimer_) locationServiceSearchTimer_->cancel();
  locationServiceSearchTimer_.reset();
}

void ApplicationData::locationSearchTimeoutHandler() {
  // Ignores a time-out arriving after a fix or a cancel already ended the search.
  if (!locationSearching_) return;
  cancelUpdateLocation();
  postSearchFailure(searchError(
      0, {{"message", "requestLocationTimeOut"}, {"timeInterval", locationSearchTimeout_}}));
}

void ApplicationData::locationManagerDidChangeAuthorizationStatus(
    platform::LocationManager& manager, platform::CLAuthorizationStatus status) {
  // Asks again only while the user hasn't decided and the manager offers the call.
  if (status == platform::kCLAuthorizationStatusNotDetermined &&
      platform::LocationManager::respondsToRequestAlwaysAuthorization()) {
    manager.requestAlwaysAuthorization();
  }
}

void ApplicationData::locationManagerDidFailWithError(platform::LocationManager&,
                                                      const platform::Error& error) {
  // The search goes on: a fix may still come before the time-out.
  VLLog("---- location manage did fail with error:%s", error.description().c_str());
  postSearchFailure(error);
}

void ApplicationData::locationManagerDidUpdateLocations(
    platform::LocationManager&, const std::vector<platform::Location>& locations) {
  // Any update ends the search, even an empty one, so the time-out can't later report a failure
  // for it.
  cancelUpdateLocation();
  if (locations.empty()) {
    postSearchFailure(searchError(1, {{"message", "locationError"}}));
    return;
  }
  // Only the first location of the batch is geocoded.
  geocodeFix(locations.front());
}

void ApplicationData::geocodeFix(const platform::Location& location) {
  auto coder = geocoder();
  // Cancelling the running request and advancing the counter lets only the newest callback pass
  // the check below.
  if (coder->isGeocoding()) coder->cancelGeocode();
  const uint64_t request = ++geocodeRequest_;
  coder->reverseGeocodeLocation(
      location, [weak = weak_from_this(), location, request](
                    const std::vector<platform::Placemark>& placemarks,
                    const std::optional<platform::Error>&) {
        auto self = weak.lock();
        // A request cancelled for a newer fix answers with a cancellation; storing its bare
        // position would overwrite the newer place.
        if (!self || request != self->geocodeRequest_) return;
        // Geocoding failures are not reported: the position alone is still worth keeping.
        auto info = std::make_shared<const VLLocationInfo>(
            location, placemarks.empty() ? nullptr : &placemarks.front());
        // Stored with or without a placemark; VLLocationInfo leaves the address texts empty when
        // none came back.
        self->setLocation(std::move(info));
      });
}
