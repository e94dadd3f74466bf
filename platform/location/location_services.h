#pragma once
// The phone's location services as tests and the executable drive them: the switch in the
// settings, the user's answer to the authorization request, where the phone is, and what the
// geocoding service answers. By default the phone stands in the centre of Shanghai, gets its
// fix half a second after a manager starts, and the geocoder names that place.
//
// Setters may be called from any thread; the managers hear of changes on the main run loop.
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/foundation/clock.h"
#include "platform/location/location.h"
#include "platform/location/placemark.h"

namespace platform {

class LocationManager;

class LocationServices {
 public:
  static LocationServices& shared();

  // The place every reset starts from.
  static LocationCoordinate2D defaultPosition();
  static Placemark defaultPlacemark();

  bool enabled() const;
  // Switching on lets waiting managers report; switching off affects only later starts.
  void setEnabled(bool enabled);

  CLAuthorizationStatus authorizationStatus() const;
  // The user changed the permission: every live manager's delegate hears of it.
  void setAuthorizationStatus(CLAuthorizationStatus status);
  // What the user answers when asked (always-authorized by default).
  void setAuthorizationAnswer(CLAuthorizationStatus answer);

  LocationCoordinate2D position() const;
  void setPosition(LocationCoordinate2D position);
  // How long after a start the first fix (or failure) arrives.
  void setFixDelay(Clock::duration delay);
  // While held, started managers get no first fix, so a search can time out.
  void setFixesHeld(bool held);

  // Reports to every manager that is updating, on the main run loop.
  void simulateLocations(std::vector<Location> locations);
  void simulateFix(LocationCoordinate2D coordinate);
  void simulateFailure(Error error);

  // The geocoder's answer to every request: these placemarks (none: a no-result error), or
  // the error when one is set.
  void setPlacemarks(std::vector<Placemark> placemarks);
  void setGeocodeError(std::optional<Error> error);
  void setGeocodeDelay(Clock::duration delay);

  // Back to the defaults, with no managers remembered (between tests).
  void reset();

  // What a started manager or a geocoder reads.
  Clock::duration fixDelay() const;
  bool fixesHeld() const;
  Clock::duration geocodeDelay() const;
  std::vector<Placemark> placemarks() const;
  std::optional<Error> geocodeError() const;

 private:
  friend class LocationManager;
  LocationServices();
  void attach(const std::shared_ptr<LocationManager>& manager);
  // The user's answer to a request, given on the main run loop.
  void answerAuthorizationRequest();
  // Calls `call` on every live manager, each on the main run loop.
  void tellManagers(std::function<void(LocationManager&)> call);
  // Tells every live manager to report what it still owes.
  void rearmManagers();

  mutable std::mutex mutex_;
  bool enabled_ = true;
  CLAuthorizationStatus status_ = kCLAuthorizationStatusNotDetermined;
  CLAuthorizationStatus answer_ = kCLAuthorizationStatusAuthorizedAlways;
  LocationCoordinate2D position_;
  Clock::duration fixDelay_;
  bool fixesHeld_ = false;
  std::vector<Placemark> placemarks_;
  std::optional<Error> geocodeError_;
  Clock::duration geocodeDelay_;
  std::vector<std::weak_ptr<LocationManager>> managers_;
};

}  // namespace platform
