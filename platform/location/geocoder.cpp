/*
 * Runs a reverse-geocode request as a delayed task on the main run loop. The request stores the
 * completion and schedules finish() after the service's geocode delay; pending_ stays set until
 * the request ends, and that is what isGeocoding reports. The task holds only a weak reference,
 * and the destructor also cancels it. Results are read from LocationServices when finish runs; the
 * location argument is not consulted.
 */
#include "platform/location/geocoder.h"

#include "platform/location/location_services.h"

namespace platform {

Geocoder::~Geocoder() {
  // Destruction cancels the task without calling the completion.
  if (pending_) pending_->cancel();
}

void Geocoder::reverseGeocodeLocation(const Location& location, CompletionHandler completion) {
  // The earlier completion gets the cancel error, posted before the new request is scheduled.
  if (isGeocoding()) cancelGeocode();
  completion_ = std::move(completion);
  pending_ = RunLoop::main().postAfter(LocationServices::shared().geocodeDelay(),
                                       [weak = weak_from_this()] {
                                         if (auto self = weak.lock()) self->finish();
                                       });
}

void Geocoder::cancelGeocode() {
  if (!isGeocoding()) return;
  pending_->cancel();
  pending_.reset();
  auto completion = std::move(completion_);
  completion_ = nullptr;
  if (!completion) return;
  // Posting keeps the completion from running inside the caller's cancelGeocode call.
  RunLoop::main().post([completion = std::move(completion)] {
    completion({}, locationError(kCLErrorGeocodeCanceled));
  });
}

void Geocoder::finish() {
  // Cleared before the completion runs, so the completion sees isGeocoding() false and can start a
  // new request.
  pending_.reset();
  auto completion = std::move(completion_);
  completion_ = nullptr;
  if (!completion) return;
  auto& services = LocationServices::shared();
  // A configured service error takes precedence over any placemarks.
  if (auto error = services.geocodeError()) {
    completion({}, *error);
    return;
  }
  auto placemarks = services.placemarks();
  if (placemarks.empty()) {
    completion({}, locationError(kCLErrorGeocodeFoundNoResult));
    return;
  }
  completion(placemarks, std::nullopt);
}

}  // namespace platform
