#pragma once
// The location manager as the app sees it. Every callback arrives on the main run loop.
// What the device reports (the switch in the settings, the user's answer, the fixes and the
// failures) comes from LocationServices (location_services.h).
//
// Main thread only; a manager must be owned by a std::shared_ptr.
#include <memory>
#include <optional>
#include <vector>

#include "platform/foundation/run_loop.h"
#include "platform/location/location.h"

namespace platform {

class LocationManager;

class LocationManagerDelegate {
 public:
  virtual ~LocationManagerDelegate() = default;
  virtual void locationManagerDidChangeAuthorizationStatus(LocationManager& manager,
                                                           CLAuthorizationStatus status) {}
  virtual void locationManagerDidFailWithError(LocationManager& manager, const Error& error) {}
  virtual void locationManagerDidUpdateLocations(LocationManager& manager,
                                                 const std::vector<Location>& locations) {}
};

class LocationManager : public std::enable_shared_from_this<LocationManager> {
 public:
  LocationManager();
  ~LocationManager();
  LocationManager(const LocationManager&) = delete;
  LocationManager& operator=(const LocationManager&) = delete;

  // The device-wide switch in the settings.
  static bool locationServicesEnabled();
  static CLAuthorizationStatus authorizationStatus();

  std::shared_ptr<LocationManagerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<LocationManagerDelegate> delegate);

  double desiredAccuracy() const { return desiredAccuracy_; }
  void setDesiredAccuracy(double metres) { desiredAccuracy_ = metres; }
  // A later fix is reported only once the device moved at least this far (metres).
  double distanceFilter() const { return distanceFilter_; }
  void setDistanceFilter(double metres) { distanceFilter_ = metres; }

  // Whether the system offers the always-authorization request (8.0 and later).
  static bool respondsToRequestAlwaysAuthorization();
  // Asks the user once; the answer reaches every manager's delegate as a status change.
  void requestAlwaysAuthorization();

  // The first report (a fix, or a failure when the user or the settings forbid it) follows
  // shortly; later fixes arrive as the device moves. Starting twice changes nothing.
  void startUpdatingLocation();
  void stopUpdatingLocation();
  bool isUpdatingLocation() const { return updating_; }

 private:
  friend class LocationServices;
  // Makes this manager one of those that hear of changes of the device.
  void attachToServices();
  // Schedules the first report of this run unless it is already due or was given.
  void scheduleFirstReport();
  void deliverLocations(const std::vector<Location>& locations);
  void deliverFailure(const Error& error);
  void deliverAuthorizationStatus(CLAuthorizationStatus status);

  std::weak_ptr<LocationManagerDelegate> delegate_;
  double desiredAccuracy_ = kCLLocationAccuracyBest;
  double distanceFilter_ = kCLDistanceFilterNone;
  bool updating_ = false;
  bool reported_ = false;
  std::optional<Location> lastReported_;
  CancellableRef pendingReport_;
};

}  // namespace platform
