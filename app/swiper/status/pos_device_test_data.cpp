// A valid model without gateway or place, for developer screens and tests of later steps.
#include <cassert>

#include "app/swiper/status/pos_device_model.h"

void VLPOSDeviceModel::putTestData() {
  if (isValide()) return;
  flushToValidateSatuts(VLPOSDeviceStatusUsable);
  latLngString_ = "31.230416,121.473701";
  address_ = "上海市|上海市|黄浦区|上海市黄浦区人民大道200号";
  assert(isValide());
}
