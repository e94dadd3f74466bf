/*
 * Drives a manager's location updates from the shared LocationServices on the main run loop.
 * startUpdatingLocation attaches the manager and calls scheduleFirstReport, which either schedules
 * one delayed report (a failure or the current position) or waits. deliverAuthorizationStatus
 * calls scheduleFirstReport again. Reports pass through deliverLocations or deliverFailure, which
 * drop them once updating has stopped; deliverLocations also applies the distance filter against
 * the last location delivered. pendingReport_ holds the scheduled task and is cleared when the
 * task runs, is cancelled or is superseded.
 */
#include "platform/location/location_manager.h"

#include <cstdlib>

#include "platform/foundation/device.h"
#include "platform/location/location_services.h"

namespace platform {

LocationManager::LocationManager() = default;

LocationManager::~LocationManager() {
  // A scheduled report is cancelled; the delegate is not told.
  if (pendingReport_) pendingReport_->cancel();
}

bool LocationManager::locationServicesEnabled() { return LocationServices::shared().enabled(); }

CLAuthorizationStatus LocationManager::authorizationStatus() {
  return LocationServices::shared().authorizationStatus();
}

bool LocationManager::respondsToRequestAlwaysAuthorization() {
  return Device::systemVersionNumber() >= 8.0;
}

void LocationManager::setDelegate(std::weak_ptr<LocationManagerDelegate> delegate) {
  delegate_ = std::move(delegate);
  attachToServices();
}

void LocationManager::attachToServices() {
  // Attaching works only when the manager is owned by a shared_ptr; otherwise lock() fails and
  // nothing is attached.
  if (auto self = weak_from_this().lock()) LocationServices::shared().attach(self);
}

void LocationManager::requestAlwaysAuthorization() {
  attachToServices();
  // The user answers later, never inside the call.
  RunLoop::main().post([] { LocationServices::shared().answerAuthorizationRequest(); });
}

void LocationManager::startUpdatingLocation() {
  // A repeated start while updating keeps the current report state and lastReported_.
  if (updating_) return;
  updating_ = true;
  // A fresh start makes the first report due again and restarts the distance filter.
  reported_ = false;
  lastReported_.reset();
  attachToServices();
  // Older systems ask the user themselves when updates first start.
  if (authorizationStatus() == kCLAuthorizationStatusNotDetermined &&
      !respondsToRequestAlwaysAuthorization()) {
    RunLoop::main().post([] { LocationServices::shared().answerAuthorizationRequest(); });
  }
  scheduleFirstReport();
}

void LocationManager::stopUpdatingLocation() {
  updating_ = false;
  if (pendingReport_) pendingReport_->cancel();
  pendingReport_.reset();
}

void LocationManager::scheduleFirstReport() {
  // Nothing to schedule when stopped, already reported, or a report is already pending.
  if (!updating_ || reported_ || pendingReport_) return;
  auto& services = LocationServices::shared();
  std::optional<Error> failure;
  if (!services.enabled()) {
    failure = locationError(kCLErrorDenied);
  } else {
    switch (authorizationStatus()) {
      case kCLAuthorizationStatusDenied:
      case kCLAuthorizationStatusRestricted:
        failure = locationError(kCLErrorDenied);
        break;
      case kCLAuthorizationStatusNotDetermined:
        // deliverAuthorizationStatus comes back here once the answer arrives.
        return;  // waits for the user's answer
      default:
        // When services.fixesHeld() is true, nothing is scheduled here.
        if (services.fixesHeld()) return;
    }
  }
  // The failure is captured when scheduled, but the position is read when the task fires.
  pendingReport_ = RunLoop::main().postAfter(services.fixDelay(), [weak = weak_from_this(), failure] {
    auto self = weak.lock();
    if (!self) return;
    // Cleared before delivery so that a later scheduleFirstReport sees no pending task.
    self->pendingReport_.reset();
    if (failure) {
      // deliverFailure does not set reported_, so it is set here; a later authorization change
      // then schedules nothing more.
      self->reported_ = true;
      self->deliverFailure(*failure);
    } else {
      self->deliverLocations({Location{LocationServices::shared().position(), Clock::now()}});
    }
  });
}

void LocationManager::deliverLocations(const std::vector<Location>& locations) {
  if (!updating_) return;
  // The filter applies only after a first delivery and when distanceFilter_ > 0, so
  // kCLDistanceFilterNone disables it. With a filter of 50 m, a fix 30 m from the last one is
  // dropped and leaves lastReported_ unchanged.
  if (!locations.empty() && lastReported_ && distanceFilter_ > 0 &&
      locations.back().distanceFrom(*lastReported_) < distanceFilter_) {
    return;
  }
  reported_ = true;
  // A direct delivery supersedes the scheduled first report.
  if (pendingReport_) pendingReport_->cancel();
  pendingReport_.reset();
  if (!locations.empty()) lastReported_ = locations.back();
  if (auto d = delegate()) d->locationManagerDidUpdateLocations(*this, locations);
}

void LocationManager::deliverFailure(const Error& error) {
  if (!updating_) return;
  if (auto d = delegate()) d->locationManagerDidFailWithError(*this, error);
}

void LocationManager::deliverAuthorizationStatus(CLAuthorizationStatus status) {
  if (auto d = delegate()) d->locationManagerDidChangeAuthorizationStatus(*this, status);
  // A first report may now be due, for example once the status moves out of NotDetermined.
  scheduleFirstReport();
}

}  // namespace platform
