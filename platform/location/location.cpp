/*
 * Computes the haversine great-circle distance on a sphere of radius 6,371,000 m.
 */
#include "platform/location/location.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform {

double Location::distanceFrom(const Location& other) const {
  constexpr double kEarthRadius = 6'371'000;
  constexpr double kRadians = std::numbers::pi / 180;
  const double lat1 = coordinate.latitude * kRadians;
  const double lat2 = other.coordinate.latitude * kRadians;
  const double dLat = lat2 - lat1;
  const double dLng = (other.coordinate.longitude - coordinate.longitude) * kRadians;
  const double h = std::sin(dLat / 2) * std::sin(dLat / 2) +
                   std::cos(lat1) * std::cos(lat2) * std::sin(dLng / 2) * std::sin(dLng / 2);
  // h is clamped to 1 so rounding cannot push asin's argument past 1. Example: pole to pole, dLat
  // = π and h = 1, giving π × 6,371,000 ≈ 20,015,087 m.
  return 2 * kEarthRadius * std::asin(std::sqrt(std::min(1.0, h)));
}

}  // namespace platform
