#pragma once
// The reader operations every driver offers (VLSwiperFunction) and the events a driver
// reports to its connection service (VLSwiperConnectObserver). See swiper_result.h for the
// map of the reader framework headers.
#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/swiper/swiper_result.h"

class SwipeInfo;   // app/swiper/record/swipe_info.h
class CardAppObj;  // app/swiper/record/card_app_obj.h
class VLBaseSwiper;
namespace platform {
class Image;  // the signature picture handed to a printing reader
}

// Every completion of a reader operation takes exactly one result (null: "no result").
using VLSwiperCompletion = std::function<void(VLSwiperResultRef)>;

// All operations are optional: the defaults answer as a driver that cannot do the operation
// (a failure result on the main queue for completions, false/empty for queries). Drivers
// override what their reader offers.
class VLSwiperFunction {
 public:
  virtual ~VLSwiperFunction() = default;

  // New transaction time and MAC factor; returns the factor (empty when unavailable).
  virtual std::string resetFactor() { return {}; }
  virtual void connect(VLSwiperCompletion complete);
  virtual void swipe(VLSwiperCompletion complete);
  virtual void encryptKeyData(const std::string& text, VLSwiperCompletion complete);
  virtual void encryptMac(const std::string& text, VLSwiperCompletion complete);
  virtual void encryptPin(const std::string& pin, VLSwiperCompletion complete);
  virtual void encryptAmount(const std::string& amount, VLSwiperCompletion complete);
  // Runs the chip transaction, filling the chip fields of `info` in place.
  virtual void emv(std::shared_ptr<SwipeInfo> info, VLSwiperCompletion complete);
  virtual void secondIssuance(const std::string& apdu, VLSwiperCompletion complete);
  virtual void inputPinWithAmount(const std::string& amount, VLSwiperCompletion complete);
  virtual void stopSwiper() {}
  virtual bool isConnected() { return false; }
  virtual void print(const std::string& slip, std::shared_ptr<const platform::Image> img,
                     VLSwiperCompletion complete);
  // The device the user chose from the latest choiseBlueDevice list (for the simulated reader:
  // one "posDevices" entry as a platform::Value). Returns whether a connection attempt started.
  virtual bool selectPOSSubDeviceDesc(const std::any& desc, int64_t index) { return false; }
};

// Driver to connection service; all optional. Calls to an observer that went away do nothing.
class VLSwiperConnectObserver {
 public:
  virtual ~VLSwiperConnectObserver() = default;
  virtual void connectStateChanged(VLSwiperConnectState state, VLSwiperResultRef result) {}
  // The Bluetooth devices found so far, in the driver's own list order.
  virtual void choiseBlueDevice(const std::vector<std::any>& devices) {}
  // swiper:cardSupportedApps:
  virtual void swiperCardSupportedApps(const std::shared_ptr<VLBaseSwiper>& swiper,
                                       const std::vector<std::shared_ptr<CardAppObj>>& apps) {}
};
