#include "app/core/app/location_info.h"

#include <cstdio>

std::string VLLocationInfo::latLngString() const {
  char text[96];
  std::snprintf(text, sizeof text, "%f,%f", lat, lng);
  return text;
}

platform::Value VLLocationInfo::archive() const {
  platform::Value a = platform::Value::object();
  a["lat"] = lat;
  a["lng"] = lng;
  if (!state.empty()) a["state"] = state;
  if (!city.empty()) a["city"] = city;
  if (!subLocality.empty()) a["subLocality"] = subLocality;
  if (!address.empty()) a["address"] = address;
  if (updateTime) {
    a["updateTime"] = std::chrono::duration<double>(updateTime->time_since_epoch()).count();
  }
  return a;
}

std::optional<VLLocationInfo> VLLocationInfo::unarchive(const platform::Value& a) {
  if (!a.is_object()) return std::nullopt;
  VLLocationInfo info;
  auto text = [&](const char* key, std::string& out) {
    if (auto it = a.find(key); it != a.end() && it->is_string()) out = it->get<std::string>();
  };
  if (auto it = a.find("lat"); it != a.end() && it->is_number()) info.lat = it->get<double>();
  if (auto it = a.find("lng"); it != a.end() && it->is_number()) info.lng = it->get<double>();
  text("state", info.state);
  text("city", info.city);
  text("subLocality", info.subLocality);
  text("address", info.address);
  if (auto it = a.find("updateTime"); it != a.end() && it->is_number()) {
    info.updateTime = std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::duration<double>(it->get<double>())));
  }
  return info;
}
