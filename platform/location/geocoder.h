#pragma once
// Reverse geocoding: the place at a position, from the geocoding service (its answers come
// from LocationServices, the same for every position). Main thread only; a geocoder must be
// owned by a std::shared_ptr.
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/foundation/run_loop.h"
#include "platform/location/location.h"
#include "platform/location/placemark.h"

namespace platform {

class Geocoder : public std::enable_shared_from_this<Geocoder> {
 public:
  // Placemarks on success; otherwise an error of the location domain and no placemarks.
  using CompletionHandler =
      std::function<void(const std::vector<Placemark>& placemarks, const std::optional<Error>& error)>;

  Geocoder() = default;
  ~Geocoder();
  Geocoder(const Geocoder&) = delete;
  Geocoder& operator=(const Geocoder&) = delete;

  // The completion runs once, on the main run loop. A request made while another runs
  // cancels the earlier one.
  void reverseGeocodeLocation(const Location& location, CompletionHandler completion);
  // Ends the running request: its completion gets kCLErrorGeocodeCanceled (on the main run
  // loop, not inside this call).
  void cancelGeocode();
  bool isGeocoding() const { return pending_ != nullptr; }

 private:
  void finish();

  CancellableRef pending_;
  CompletionHandler completion_;
};

}  // namespace platform
