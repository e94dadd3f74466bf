#pragma once
// VLSwiperService (app/swiper/swiper_service.h): the connection service of the selected reader.
// It observes the driver (connection events, low battery), checks the audio route for jack
// readers and the Bluetooth state for Bluetooth readers before connecting, and tells the
// context's delegates what happened. Used from the main thread.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/swiper/swiper_function.h"
#include "platform/bluetooth/central_manager.h"

namespace platform {
class Cancellable;
}
class VLBaseSwiper;
class VLSwiperContext;
class VLSwiperContextDelegate;

class VLSwiperService : public VLSwiperFunction,
                        public VLSwiperConnectObserver,
                        public platform::CentralManagerDelegate,
                        public std::enable_shared_from_this<VLSwiperService> {
 public:
  static constexpr double kCheckConnectLimit = 2.0;
  static constexpr double kPlugHoldOff = 2.3;

  // initWithSwiper:context: becomes the driver's connect observer and watches its battery.
  static std::shared_ptr<VLSwiperService> create(std::shared_ptr<VLBaseSwiper> swiper,
                                                 std::shared_ptr<VLSwiperContext> context);
  ~VLSwiperService() override;

  const std::shared_ptr<VLBaseSwiper>& currentSwiper() const { return swiper_; }
  std::shared_ptr<VLSwiperContext> context() const { return context_.lock(); }
  bool isAudioAvailable() const { return audioAvailable_; }
  int64_t bleState() const { return bleState_; }
  bool observingAudio() const { return observingAudio_; }
  bool observingBLE() const { return observingBLE_; }
  bool batteryLowObserveAdded() const { return batteryObservation_.has_value(); }
  bool isCheckingConnect() const { return static_cast<bool>(checkConnectBlock_); }

  // Connects the driver; with no completion the outcome goes to the delegates. A second call
  // while a connection check is waiting answers the earlier caller with code 2.
  void connectSwiper(VLSwiperCompletion complete = nullptr);
  // Gives the reader up: stops observing, disconnects the driver, drops a waiting check.
  void disConnectSwiper();
  // Answers the connection check at once, or within 2.0 s while the Bluetooth state is unknown.
  void checkConnect(VLSwiperCompletion complete);
  // 1 go, 8 no audio reader, 9/10/11 Bluetooth unsupported/off/unauthorised, 0 not yet known.
  int checkConnectResult() const;

  // VLSwiperFunction
  void encryptMac(const std::string& text, VLSwiperCompletion complete) override;
  // The driver's resetFactor when the driver is available, else empty.
  std::string resetFactor() override;

  // VLSwiperConnectObserver
  void connectStateChanged(VLSwiperConnectState state, VLSwiperResultRef result) override;
  void choiseBlueDevice(const std::vector<std::any>& devices) override;
  void swiperCardSupportedApps(const std::shared_ptr<VLBaseSwiper>& swiper,
                               const std::vector<std::shared_ptr<CardAppObj>>& apps) override;

  // platform::CentralManagerDelegate
  void centralManagerDidUpdateState(platform::CentralManager& central) override;

  void addBatteryLowObserve();
  void removeBatteryLowObserve();
  void configAudio();
  void configBlueTooth();
  // A route change of the audio session with its reason (AVAudioSessionRouteChangeReasonKey).
  void audioRouteChanged(uint32_t reason);
  void bleConnectTimeout();

  VLSwiperService(std::shared_ptr<VLBaseSwiper> swiper, std::shared_ptr<VLSwiperContext> context);

 private:
  void answerCheck(VLSwiperResultRef result);
  void tellDelegates(const std::function<void(VLSwiperContextDelegate&)>& block);
  // Events 1 and 2 reach the delegates on the main queue, also when reported from it.
  void tellDelegatesOnMain(std::function<void(VLSwiperContextDelegate&)> block);

  std::shared_ptr<VLBaseSwiper> swiper_;
  // The context owns its service; a strong link back would keep both alive for ever.
  std::weak_ptr<VLSwiperContext> context_;
  std::shared_ptr<platform::CentralManager> centralManager_;
  bool observingAudio_ = false;
  bool observingBLE_ = false;
  std::optional<uint64_t> batteryObservation_;
  std::atomic<bool> audioAvailable_ = false;  // also written by route changes on other threads
  int64_t bleState_ = 0;
  VLSwiperCompletion checkConnectBlock_;
  std::shared_ptr<platform::Cancellable> checkConnectTimer_;
  uint64_t checkGeneration_ = 0;  // identity of the waiting check, for its 2.0 s limit
};
