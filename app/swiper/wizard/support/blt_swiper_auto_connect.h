#pragma once
// Reconnects the Bluetooth reader remembered in user defaults: selects its driver, starts the
// search, shows the wizard on its connecting step, and connects the remembered device as soon
// as the search lists it. Gives up with "无法连接刷卡器" when the limit passes or the reader
// service goes away (the user closed the step).
//
// The connecting step answers the keys "selectDevice" (std::any, the found device) and
// "selectIndex" (platform::IndexPath) and the selector "connect".
//
// Main thread only.
#include <chrono>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "app/swiper/swiper_delegates.h"
#include "app/swiper/swiper_context.h"
#include "platform/foundation/run_loop.h"

class SwipeSupport;
class SwipeWizardsController;

class BltSwiperAutoConnect : public VLSwiperContextDelegate, public std::enable_shared_from_this<BltSwiperAutoConnect> {
 public:
  using CallBack = std::function<void(SwipeWizardsController& wizard)>;
  BltSwiperAutoConnect(std::set<std::string> names, CallBack callBack, std::shared_ptr<VLSwiperContext> context);
  ~BltSwiperAutoConnect() override;

  // False when an attempt runs already or the driver cannot be selected.
  bool autoConnectOnStageCtrl(const std::shared_ptr<SwipeSupport>& stage, std::chrono::seconds timeOut,
                              const std::string& driverId, const std::string& deviceName,
                              std::function<void(bool found)> complete);
  void addMornitForCacnelAndBltDeviceSearch();
  void removeMornit();
  void bltTryConnectTimeoutHandler();
  void autoConnectShowWizardWithStage(const std::shared_ptr<SwipeSupport>& stage,
                                      const std::shared_ptr<VLSwiperContext>& context);
  void choiseYourDevice(const std::vector<std::any>& devices) override;

  bool isLoading() const { return isLoading_; }
  const std::set<std::string>& names() const { return names_; }
  const CallBack& callBack() const { return callBack_; }

 private:
  void usingServiceChanged(const std::shared_ptr<VLSwiperService>& service);
  void failOnStage();
  void finish(bool found);

  std::weak_ptr<SwipeSupport> stageCtrl_;
  platform::CancellableRef bltTryConnectTimer_;
  std::string bltDeviceName_;
  std::function<void(bool)> completeHandler_;
  std::weak_ptr<VLSwiperContext> swiperCtx_;
  bool isLoading_ = false;
  bool monitorIsAdded_ = false;
  VLSwiperContext::ObservationId serviceObservation_ = 0;
  std::set<std::string> names_;
  CallBack callBack_;
};
