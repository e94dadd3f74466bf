/*
 * Builds a VLLocationInfo from a position and an optional placemark, formats it for requests and
 * logs, and converts it to and from the value kept in the user defaults. archive writes only
 * non-empty texts and the update time as seconds since the epoch; unarchive accepts any object,
 * keeps defaults for missing or mistyped keys and drops times the clock can't hold.
 */
#include "app/core/app/location_info.h"

#include <cmath>
#include <cstdio>

#include "app/core/util/reply_text.h"
#include "platform/foundation/clock.h"
#include "platform/location/location.h"
#include "platform/location/placemark.h"

namespace {

// About 3000 years either side of 1970, well inside the clock's range.
constexpr double kLongestUpdateTime = 1e11;

// printf of two doubles, whatever their size (a stored archive may hold any number).
std::string formatPair(const char* format, double a, double b) {
  // The first snprintf only measures; the second writes into the sized buffer, whose terminator
  // slot makes size + 1 valid.
  std::string text(std::snprintf(nullptr, 0, format, a, b), '\0');
  std::snprintf(text.data(), text.size() + 1, format, a, b);
  return text;
}

}  // namespace

VLLocationInfo::VLLocationInfo(const platform::Location& location,
                               const platform::Placemark* placeMarker)
    : lat(location.coordinate.latitude), lng(location.coordinate.longitude) {
  // Without a usable address dictionary only the position is kept, and no update time.
  if (!placeMarker || !placeMarker->addressDictionary.is_object()) return;
  const auto& dictionary = placeMarker->addressDictionary;
  state = reply::text(dictionary, "State").value_or("");
  city = placeMarker->locality.value_or("");
  // Only the first formatted address line is kept, and only when it is a string.
  if (auto lines = dictionary.find("FormattedAddressLines"); lines != dictionary.end() &&
      lines->is_array() && !lines->empty() && lines->front().is_string()) {
    address = lines->front().get<std::string>();
  }
  subLocality = reply::text(dictionary, "SubLocality").value_or("");
  // The update time is set only together with address data.
  updateTime = platform::Clock::now();
}

std::string VLLocationInfo::latLngString() const {
  return formatPair("%f,%f", lat, lng);
}

std::string VLLocationInfo::description() const {
  return formatPair("lat:%.4f, lng:%.4f", lat, lng) + ", state:" + state + ", city:" + city +
         ", subLocality:" + subLocality + ", address:" + address;
}

platform::Value VLLocationInfo::archive() const {
  platform::Value a = platform::Value::object();
  a["lat"] = lat;
  a["lng"] = lng;
  if (!state.empty()) a["state"] = state;
  if (!city.empty()) a["city"] = city;
  if (!subLocality.empty()) a["subLocality"] = subLocality;
  if (!address.empty()) a["address"] = address;
  // An info without a time writes no updateTime key, so unarchive leaves it empty too.
  if (updateTime) {
    a["updateTime"] = std::chrono::duration<double>(updateTime->time_since_epoch()).count();
  }
  return a;
}

std::optional<VLLocationInfo> VLLocationInfo::unarchive(const platform::Value& a) {
  if (!a.is_object()) return std::nullopt;
  VLLocationInfo info;
  auto text = [&](const char* key, std::string& out) {
    if (auto value = reply::text(a, key)) out = std::move(*value);
  };
  // Missing or non-numeric coordinates stay 0.
  if (auto it = a.find("lat"); it != a.end() && it->is_number()) info.lat = it->get<double>();
  if (auto it = a.find("lng"); it != a.end() && it->is_number()) info.lng = it->get<double>();
  text("state", info.state);
  text("city", info.city);
  text("subLocality", info.subLocality);
  text("address", info.address);
  if (auto it = a.find("updateTime"); it != a.end() && it->is_number()) {
    // A time outside what the clock can hold (or not a number at all) is dropped rather than
    // converted with overflow.
    const double seconds = it->get<double>();
    // For example 1.7e9 seconds is kept, while 1e12 or infinity leaves updateTime empty.
    if (std::isfinite(seconds) && std::fabs(seconds) < kLongestUpdateTime) {
      info.updateTime = std::chrono::system_clock::time_point(
          std::chrono::duration_cast<std::chrono::system_clock::duration>(
              std::chrono::duration<double>(seconds)));
    }
  }
  return info;
}
