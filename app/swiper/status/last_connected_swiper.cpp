// The last reader that passed the wizard, kept in the user defaults across launches.
#include "app/core/app/application_data.h"
#include "app/core/app/golable_attribute.h"
#include "app/swiper/status/pos_device_model.h"

void VLPOSDeviceModel::saveLastConnectedSwiepr(const std::optional<std::string>& deviceId,
                                               const std::optional<std::string>& deviceName,
                                               const std::optional<std::string>& deviceMediaType,
                                               const std::optional<std::string>& csn) {
  auto data = GolableAttribute::applicationData();
  if (!data) return;
  // In this order; a missing value keeps what an earlier reader left under its key.
  const std::pair<const char*, const std::optional<std::string>*> entries[] = {
      {kLastSwiperIdKey, &deviceId},
      {kLastSwiperDeviceNameKey, &deviceName},
      {kLastSwiperCsnKey, &csn},
      {kLastSwiperTypeKey, &deviceMediaType},
  };
  for (const auto& [key, value] : entries) {
    if (*value && !(*value)->empty()) data->setUserDefaultsObj(platform::Value(**value), key);
  }
}

void VLPOSDeviceModel::removeLastConnectedSwiper() {
  auto data = GolableAttribute::applicationData();
  if (!data) return;
  for (const char* key : {kLastSwiperIdKey, kLastSwiperDeviceNameKey, kLastSwiperCsnKey, kLastSwiperTypeKey}) {
    data->removeDefaultObjForKey(key);
  }
}
