#pragma once
// The located place sent with reader validation and payments.
#include <chrono>
#include <optional>
#include <string>

#include "platform/foundation/value.h"

namespace platform {
struct Location;
struct Placemark;
}  // namespace platform

class VLLocationInfo {
 public:
  VLLocationInfo() = default;
  // The position of `location`; the address texts and the update time only when a placemark
  // with an address dictionary is given.
  VLLocationInfo(const platform::Location& location, const platform::Placemark* placeMarker);

  double lat = 0;
  double lng = 0;
  std::string state;
  std::string city;
  std::string subLocality;
  std::string address;
  std::optional<std::chrono::system_clock::time_point> updateTime;

  // "%f,%f" of latitude and longitude, the form sent in requests.
  std::string latLngString() const;

  // Position with four decimals and the four texts, for logs.
  std::string description() const;

  // The keyed archive stored in the user defaults under "location".
  platform::Value archive() const;
  static std::optional<VLLocationInfo> unarchive(const platform::Value& archive);
};
