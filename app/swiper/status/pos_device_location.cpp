// How the model follows the location service, and the texts and address it makes of it.
#include <cstdio>

#include "app/core/app/application_data.h"
#include "app/core/app/location_info.h"
#include "app/swiper/status/pos_device_model.h"
#include "platform/location/location.h"

namespace {

// The same domain that locationErrorSupportRetry accepts gets this text, so the message shown and
// the retry offer always go together.
constexpr const char* kRetryLocationText = "获取地理位置失败，请至信号良好处再次获取。";

}  // namespace

void VLPOSDeviceModel::addLocationServiceKVO() {
  // The flag makes repeated calls register only once, and removeLocationServiceKVO and the
  // destructor use it to know whether the two observation ids are live.
  if (observingLocation_) return;
  observingLocation_ = true;
  auto& center = platform::NotificationCenter::defaultCenter();
  // shared_from_this requires the model to be owned by a shared_ptr already, as deviceModelWithCsn
  // makes it; the weak capture lets a released model go without its blocks keeping it alive.
  std::weak_ptr<VLPOSDeviceModel> weak = std::static_pointer_cast<VLPOSDeviceModel>(shared_from_this());
  // A null sender receives notifications from any object; locationDidChange checks itself that the
  // sender is the current application data.
  locationObservation_ = center.addObserver(nullptr, kApplicationDataLocationDidChange,
                                            [weak](const platform::Notification& notification) {
                                              if (auto self = weak.lock()) self->locationDidChange(notification);
                                            });
  failureObservation_ = center.addObserver(nullptr, kLocationSearchFaild,
                                           [weak](const platform::Notification& notification) {
                                             if (auto self = weak.lock()) {
                                               self->handleLocationServiceErrNotification(notification);
                                             }
                                           });
}

void VLPOSDeviceModel::removeLocationServiceKVO() {
  // Returns at once when not observing, so each failure path may call this without checking first.
  if (!observingLocation_) return;
  observingLocation_ = false;
  auto& center = platform::NotificationCenter::defaultCenter();
  center.removeObservation(locationObservation_);
  center.removeObservation(failureObservation_);
}

std::optional<std::string> VLPOSDeviceModel::messageByLocationServiceError(const platform::Error& error) {
  if (error.domain == platform::kCLErrorDomain) {
    switch (error.code) {
      case platform::kCLErrorDenied:
      case platform::kCLErrorRegionMonitoringDenied:
        return "请打开地理位置服务";
      case platform::kCLErrorNetwork:
        return "网络信号不佳，定位失败";
      default: {
        char text[48];
        // Any other CoreLocation code gets the prefix followed by its number, e.g. code 2 appends
        // "2"; 48 bytes hold the UTF-8 prefix, the digits and sign of any long value, and the
        // terminator.
        std::snprintf(text, sizeof text, "定位失败%ld", static_cast<long>(error.code));
        return std::string(text);
      }
    }
  }
  if (error.domain == kVLLocationErrorDomain) return kRetryLocationText;
  // Errors of any other domain get no text here.
  return std::nullopt;
}

bool VLPOSDeviceModel::locationErrorSupportRetry(const platform::Error& error) {
  return error.domain == kVLLocationErrorDomain;
}

bool VLPOSDeviceModel::locationErrorSupportRetry(const platform::Value& error) {
  // Anything that is not an object with a string "domain" counts as not retryable, including a
  // null Value.
  if (!error.is_object()) return false;
  auto domain = error.find("domain");
  return domain != error.end() && domain->is_string() && domain->get<std::string>() == kVLLocationErrorDomain;
}

std::string VLPOSDeviceModel::formatAddressFromLocationInfo(const VLLocationInfo* location) {
  // Example: "A", "B", "C", "D" give "A|B|C|D"; a null location or a single empty field gives "",
  // and rmValifyReqeustCallBack sends that "" as the address.
  if (!location || location->state.empty() || location->city.empty() || location->subLocality.empty() ||
      location->address.empty()) {
    return {};
  }
  return location->state + "|" + location->city + "|" + location->subLocality + "|" + location->address;
}
