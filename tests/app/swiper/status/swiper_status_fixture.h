#pragma once
// A launched app with the demo merchant logged in, the phone's location services answering at
// once, and the validation of reader serials as the screens run it.
#include <memory>
#include <optional>
#include <string>

#include "app/swiper/status/pos_device_model.h"
#include "tests/fixtures/app_fixture.h"

namespace velmora::test {

class SwiperStatusTest : public AppTest {
 protected:
  void SetUp() override;

  // A model of the serial, as screens obtain it.
  std::shared_ptr<VLPOSDeviceModel> modelFor(const std::string& csn);
  // Starts the validation; `outcome` records its completion.
  void startValidate(const std::shared_ptr<VLPOSDeviceModel>& model, Outcome& outcome);
  // Validates and waits for the completion.
  Outcome validate(const std::shared_ptr<VLPOSDeviceModel>& model);
  Outcome bind(const std::shared_ptr<VLPOSDeviceModel>& model);
  // Runs the work already posted to the main loop.
  static void settle();

  static constexpr const char* kStatusAction = "tvkGetSwiperStatus.do";
  static constexpr const char* kBindAction = "tvkBindSwiper.do";
  static constexpr const char* kRetryText = "获取地理位置失败，请至信号良好处再次获取。";
  static constexpr const char* kNetworkText = "网络连接异常，请稍候再试！";
  // What the default place is sent as.
  static constexpr const char* kLatLng = "31.230416,121.473701";
  static constexpr const char* kAddress = "上海市|上海市|黄浦区|上海市黄浦区人民大道200号";
};

}  // namespace velmora::test
