#pragma once
// For the length of a scope, the app's reader session offers a Bluetooth reader whose driver
// the test scripts, next to the readers it already offers. The session's configuration is put
// back when the scope ends.
#include <memory>
#include <vector>

#include "app/swiper/swiper_context.h"
#include "app/swiper/swiper_service.h"
#include "tests/fixtures/scripted_readers.h"

namespace velmora::test {

class ScriptedBluetoothReader {
 public:
  static constexpr const char* kDeviceId = "air";
  static constexpr const char* kName = "蓝牙刷卡器";

  explicit ScriptedBluetoothReader(std::shared_ptr<VLSwiperContext> context)
      : context_(std::move(context)), config_(context_->config()), devices_(context_->supportDevices()) {
    registerScriptedReaders();
    platform::Value definition = {
        {"deviceId", kDeviceId}, {"description", kName}, {"icon", "air_icon"}, {"swiper", kAirReaderClass}};
    auto config = config_.is_object() ? config_ : platform::Value::object();
    config[kDeviceId] = definition;
    context_->setConfig(config);
    auto devices = devices_;
    devices.push_back(std::make_shared<VLSwiperDevice>(definition, kDeviceId));
    context_->setSupportDevices(std::move(devices));
  }
  ~ScriptedBluetoothReader() {
    if (reader()) context_->destroyService();
    context_->setConfig(config_);
    context_->setSupportDevices(devices_);
    unregisterScriptedReaders();
  }
  ScriptedBluetoothReader(const ScriptedBluetoothReader&) = delete;
  ScriptedBluetoothReader& operator=(const ScriptedBluetoothReader&) = delete;

  // The driver of the session's service when it is this reader's.
  std::shared_ptr<AirReader> reader() const {
    if (!context_->usingService()) return nullptr;
    return std::dynamic_pointer_cast<AirReader>(context_->usingService()->currentSwiper());
  }

 private:
  std::shared_ptr<VLSwiperContext> context_;
  platform::Value config_;
  std::vector<std::shared_ptr<VLSwiperDevice>> devices_;
};

}  // namespace velmora::test
