/*
 * Drives one reconnection attempt. autoConnectOnStageCtrl selects the driver, registers as context
 * delegate and service observer, arms a one-shot timer, asks the service to connect and installs a
 * fresh wizard on the stage. The attempt ends on the first of three paths: choiseYourDevice
 * finding the remembered name, the timer firing, or the using service turning null. Each path
 * cancels the timer, clears isLoading_, drops the monitoring and calls finish, which hands out the
 * completion at most once.
 */
#include "app/swiper/wizard/support/blt_swiper_auto_connect.h"

#include "app/swiper/base_swiper.h"
#include "app/swiper/swiper_service.h"
#include "app/swiper/wizard/support/swipe_support.h"
#include "app/swiper/wizard/swipe_wizards_controller.h"
#include "app/widgets/base/vl_base_view_controller.h"
#include "platform/ui/index_path.h"
#include "platform/ui/storyboard.h"

BltSwiperAutoConnect::BltSwiperAutoConnect(std::set<std::string> names, CallBack callBack,
                                           std::shared_ptr<VLSwiperContext> context)
    : swiperCtx_(context), names_(std::move(names)), callBack_(std::move(callBack)) {}

// The timer and the service observation hold only weak references to this object, but both are
// cancelled here so neither outlives it.
BltSwiperAutoConnect::~BltSwiperAutoConnect() {
  if (bltTryConnectTimer_) bltTryConnectTimer_->cancel();
  if (auto context = swiperCtx_.lock(); context && serviceObservation_) context->removeUsingServiceObservation(serviceObservation_);
}

bool BltSwiperAutoConnect::autoConnectOnStageCtrl(const std::shared_ptr<SwipeSupport>& stage, std::chrono::seconds timeOut,
                                                  const std::string& driverId, const std::string& deviceName,
                                                  std::function<void(bool)> complete) {
  // A second call while an attempt runs is refused without touching the running timer or handler.
  if (isLoading_) return false;
  if (bltTryConnectTimer_) bltTryConnectTimer_->cancel();
  auto context = swiperCtx_.lock();
  // Returns false before any state changes when the context is gone or the driver id cannot be
  // selected; SwipeSupport then shows the plain wizard.
  if (!context || !context->useServiceBySwiperId(driverId)) return false;
  addMornitForCacnelAndBltDeviceSearch();
  std::weak_ptr<BltSwiperAutoConnect> weak = shared_from_this();
  // The timer captures a weak pointer, so a destroyed attempt never runs the timeout handler; with
  // the 60 s that SwipeSupport passes, the attempt fails a minute after starting if the device is
  // not listed.
  bltTryConnectTimer_ = platform::RunLoop::main().postAfter(timeOut, [weak] {
    if (auto self = weak.lock()) self->bltTryConnectTimeoutHandler();
  });
  stageCtrl_ = stage;
  bltDeviceName_ = deviceName;
  completeHandler_ = std::move(complete);
  context->usingService()->connectSwiper();
  autoConnectShowWizardWithStage(stage, context);
  isLoading_ = true;
  return true;
}

void BltSwiperAutoConnect::addMornitForCacnelAndBltDeviceSearch() {
  // Guarded so that repeated attempts on one object register the delegate and the observation only
  // once.
  if (monitorIsAdded_) return;
  auto context = swiperCtx_.lock();
  if (!context) return;
  monitorIsAdded_ = true;
  context->addDelegate(shared_from_this());
  std::weak_ptr<BltSwiperAutoConnect> weak = shared_from_this();
  serviceObservation_ = context->observeUsingService([weak](const std::shared_ptr<VLSwiperService>& service) {
    if (auto self = weak.lock()) self->usingServiceChanged(service);
  });
}

void BltSwiperAutoConnect::removeMornit() {
  if (!monitorIsAdded_) return;
  monitorIsAdded_ = false;
  if (auto context = swiperCtx_.lock()) {
    context->removeDelegate(shared_from_this());
    if (serviceObservation_) context->removeUsingServiceObservation(serviceObservation_);
  }
  // Reset even when the context has died, so the destructor never removes a stale id.
  serviceObservation_ = 0;
}

void BltSwiperAutoConnect::failOnStage() {
  auto stage = stageCtrl_.lock();
  // Does nothing unless the stage's current wizard is on screen; the stage's own finish handler
  // then dismisses it and alerts the message.
  if (!stage || !stage->swipeWizard() || !stage->swipeWizard()->isPresented()) return;
  stage->swipeControllerDidFinsishWithResult(*stage->swipeWizard(), VLSwiperResult::failResultWithMsg("无法连接刷卡器"));
}

void BltSwiperAutoConnect::finish(bool found) {
  // Moving the handler out before calling it keeps a repeated or reentrant finish from calling it
  // twice.
  auto complete = std::move(completeHandler_);
  completeHandler_ = nullptr;
  if (complete) complete(found);
}

void BltSwiperAutoConnect::bltTryConnectTimeoutHandler() {
  // keep holds this object alive for the rest of the handler, since the calls below may release
  // the owner's reference.
  auto keep = shared_from_this();
  bltTryConnectTimer_.reset();
  isLoading_ = false;
  failOnStage();
  removeMornit();
  finish(false);
}

void BltSwiperAutoConnect::usingServiceChanged(const std::shared_ptr<VLSwiperService>& service) {
  // A new non-null service is ignored; only losing the service ends the attempt.
  if (service) return;
  auto keep = shared_from_this();
  if (bltTryConnectTimer_) bltTryConnectTimer_->cancel();
  bltTryConnectTimer_.reset();
  isLoading_ = false;
  removeMornit();
  failOnStage();
  finish(false);
}

void BltSwiperAutoConnect::autoConnectShowWizardWithStage(const std::shared_ptr<SwipeSupport>& stage,
                                                          const std::shared_ptr<VLSwiperContext>& context) {
  // Clearing the validator makes the stage create a fresh one on its next use.
  stage->setCsnValidetor(nullptr);
  auto wizard = stage->preparedWizard();
  if (auto ctx = wizard->swiperContext()) ctx->setMultiAppWhiteNameList(names_);
  auto step = platform::Storyboard::instantiate(SwipeWizardsController::kStoryboardName, "connecting");
  if (step) step->setValueForKey("swiperContext", context);
  // The caller's block is used once: moved out and cleared, so a later attempt on the same object
  // does not reapply it.
  if (auto callBack = std::move(callBack_)) {
    callBack_ = nullptr;
    callBack(*wizard);
  }
  VLBaseViewController::useDefaultNavigationBarBackgroundImg(*wizard);
  wizard->insertStepViewController(step, stage->swipeSupportScreen().shared());
  // The stage takes this wizard as its current one, so its owner callbacks accept this wizard's
  // outcomes.
  stage->setSwipeWizard(wizard);
}

void BltSwiperAutoConnect::choiseYourDevice(const std::vector<std::any>& devices) {
  auto context = swiperCtx_.lock();
  if (!context || !context->usingService() || !context->usingService()->currentSwiper()) return;
  auto driver = context->usingService()->currentSwiper();
  auto keep = shared_from_this();
  // Devices and the driver's search list are matched by index: if the remembered name is at index
  // 2, devices[2] is selected with IndexPath{0, 2}.
  for (size_t i = 0; i < devices.size(); ++i) {
    auto name = driver->bluetoolsDeviceNameAtSearchListIndex(static_cast<int64_t>(i));
    if (!name || *name != bltDeviceName_) continue;
    // Monitoring and timer are torn down before connecting, so neither the timeout nor a dropped
    // service can fail the attempt afterwards.
    removeMornit();
    if (bltTryConnectTimer_) bltTryConnectTimer_->cancel();
    bltTryConnectTimer_.reset();
    isLoading_ = false;
    if (auto stage = stageCtrl_.lock(); stage && stage->swipeWizard()) {
      if (auto top = stage->swipeWizard()->topViewController()) {
        top->setValueForKey("selectDevice", devices[i]);
        top->setValueForKey("selectIndex", platform::IndexPath{0, static_cast<int>(i)});
        // The top step is driven as if the user had chosen the row: it gets the device and its
        // index, then its connect selector runs.
        top->performSelector("connect");
      }
    }
    // finish(true) runs even when no wizard or top step was there to connect.
    finish(true);
    return;
  }
}
