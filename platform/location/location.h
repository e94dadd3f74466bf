#pragma once
// Positions as the platform reports them, and the platform's location constants and errors.
#include <cstdint>

#include "platform/foundation/clock.h"
#include "platform/foundation/error.h"

namespace platform {

struct LocationCoordinate2D {
  double latitude = 0;
  double longitude = 0;
};

struct Location {
  LocationCoordinate2D coordinate;
  Clock::time_point timestamp = Clock::now();

  // Great-circle distance in metres.
  double distanceFrom(const Location& other) const;
};

// What the user allowed this app.
enum CLAuthorizationStatus : int32_t {
  kCLAuthorizationStatusNotDetermined = 0,
  kCLAuthorizationStatusRestricted = 1,
  kCLAuthorizationStatusDenied = 2,
  kCLAuthorizationStatusAuthorizedAlways = 3,
  kCLAuthorizationStatusAuthorizedWhenInUse = 4,
};

// Desired accuracies in metres; the negative ones are the platform's best settings.
inline constexpr double kCLLocationAccuracyBestForNavigation = -2;
inline constexpr double kCLLocationAccuracyBest = -1;
inline constexpr double kCLLocationAccuracyHundredMeters = 100;
inline constexpr double kCLLocationAccuracyKilometer = 1000;
inline constexpr double kCLDistanceFilterNone = -1;

inline constexpr const char* kCLErrorDomain = "kCLErrorDomain";

enum CLError : int64_t {
  kCLErrorLocationUnknown = 0,
  kCLErrorDenied = 1,
  kCLErrorNetwork = 2,
  kCLErrorHeadingFailure = 3,
  kCLErrorRegionMonitoringDenied = 4,
  kCLErrorGeocodeFoundNoResult = 8,
  kCLErrorGeocodeCanceled = 10,
};

// An error of the platform's location domain with no details.
inline Error locationError(int64_t code) { return Error{kCLErrorDomain, code, Value::object()}; }

}  // namespace platform
