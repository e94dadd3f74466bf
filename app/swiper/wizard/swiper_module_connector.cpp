/*
 * Connects the app module to the reader screens. On activation it looks at the global reader
 * session. A reader that is already connected with a serial leads to a disconnect question, unless
 * only one device is supported; otherwise the service is dropped and a swipe wizard is opened with
 * the connector as its owner. When the wizard reports the serial, the reader is saved as the last
 * connected one and the wizard is replaced by a success alert; a failed result gets a failure
 * alert. Every path ends in moduleConnectFinsished, which clears all state and empties the static
 * running slot that keeps the connector alive meanwhile.
 */
#include "app/swiper/wizard/swiper_module_connector.h"

#include <cstdio>

#include "app/core/app/application_data.h"
#include "app/core/app/golable_attribute.h"
#include "app/core/modules/module_connector_classes.h"
#include "app/swiper/base_swiper.h"
#include "app/swiper/status/pos_device_model.h"
#include "app/swiper/swiper_context.h"
#include "app/swiper/swiper_service.h"
#include "app/widgets/alert/alert_data.h"
#include "app/widgets/alert/vl_alert_controller.h"

VL_REGISTER_MODULE_CONNECTOR(SwiperModuleConnector);

namespace {
std::shared_ptr<SwiperModuleConnector>& runningSlot() {
  // A strong static reference keeps the connector alive while its alerts and wizard run; the
  // wizard holds its owner only weakly.
  static std::shared_ptr<SwiperModuleConnector> slot;
  return slot;
}
}  // namespace

SwiperModuleConnector::~SwiperModuleConnector() = default;

std::shared_ptr<SwiperModuleConnector> SwiperModuleConnector::runningConnector() { return runningSlot(); }

std::shared_ptr<VLAlertController> SwiperModuleConnector::alertCtrl() {
  // Built lazily on the target screen. If that screen is gone, it is built with a null view
  // controller.
  if (!alertCtrl_) alertCtrl_ = VLAlertController::initWithViewController(targetCtrl_.lock());
  return alertCtrl_;
}

std::shared_ptr<platform::Object> SwiperModuleConnector::alertTarget() {
  if (!alertTarget_) {
    alertTarget_ = std::make_shared<platform::Object>();
    std::weak_ptr<SwiperModuleConnector> weak = std::static_pointer_cast<SwiperModuleConnector>(shared_from_this());
    // Each selector captures the connector weakly, so the alert target does not keep it alive; a
    // call after it is gone does nothing.
    auto bind = [weak](void (SwiperModuleConnector::*method)()) {
      return [weak, method] {
        if (auto self = weak.lock()) ((*self).*method)();
      };
    };
    alertTarget_->defineSelector("alerCanncelHandler", bind(&SwiperModuleConnector::alerCanncelHandler));
    alertTarget_->defineSelector("alerDisconnectAndContinueHandler",
                                 bind(&SwiperModuleConnector::alerDisconnectAndContinueHandler));
    alertTarget_->defineSelector("moduleConnectFinsished", bind(&SwiperModuleConnector::moduleConnectFinsished));
  }
  return alertTarget_;
}

bool SwiperModuleConnector::activityWithCurrentContainerController(const std::shared_ptr<platform::ViewController>& screen) {
  auto self = std::static_pointer_cast<SwiperModuleConnector>(shared_from_this());
  // The connector claims the running slot before any alert or wizard can call back.
  runningSlot() = self;
  targetCtrl_ = screen;
  auto context = GolableAttribute::swiperContext();
  watingContext_ = context;
  // Without a global reader session nothing opens, and the running slot stays held.
  if (!context) return true;
  auto service = context->usingService();
  if (service && service->currentSwiper() && !service->currentSwiper()->csn().empty()) {
    processSeviceDidConnected(context);
  } else {
    context->destroyService();
    openSwipeWizard(context);
  }
  return true;
}

void SwiperModuleConnector::processSeviceDidConnected(const std::shared_ptr<VLSwiperContext>& context) {
  // With exactly one supported device there is nothing to choose, so the reader is dropped and the
  // wizard reopened without asking.
  if (context->supportDevices().size() == 1) {
    context->destroyService();
    openSwipeWizard(context);
    return;
  }
  const std::string name = context->selectedDevice() ? context->selectedDevice()->displayName() : std::string();
  const std::string message = "您当前已经连接到" + name + "刷卡器，要断开连接吗？";
  alertCtrl()->showAlertWithData(AlertData::alertDataTarget(
      alertTarget(), "提示", message,
      {"取消", "alerCanncelHandler", "断开并重连", "alerDisconnectAndContinueHandler"}));
}

void SwiperModuleConnector::alerCanncelHandler() { moduleConnectFinsished(); }

void SwiperModuleConnector::alerDisconnectAndContinueHandler() {
  auto context = watingContext_.lock();
  // If the session has gone while the question was open, the flow just finishes.
  if (!context) return moduleConnectFinsished();
  context->destroyService();
  openSwipeWizard(context);
}

void SwiperModuleConnector::openSwipeWizard(const std::shared_ptr<VLSwiperContext>& context) {
  wizardController_ = SwipeWizardsController::newInstance();
  auto data = GolableAttribute::applicationData();
  // Downgrade is enabled only when the application data reports dgTrade() of 1.
  wizardController_->setEnableDowngradeDeal(data && data->dgTrade() == 1);
  wizardController_->setSwiperContext(context);
  wizardController_->setSwipeModuleDelegate(std::static_pointer_cast<SwiperModuleConnector>(shared_from_this()));
  // Shown directly: the one-wizard slot and the serial question are the reading screens' matter.
  if (auto target = targetCtrl_.lock()) target->present(wizardController_, true);
}

void SwiperModuleConnector::alertAfterDismiss(const std::string& title, const std::string& message) {
  // A local copy keeps the wizard alive while its dismissal runs.
  auto wizard = wizardController_;
  if (!wizard) return;
  std::weak_ptr<SwiperModuleConnector> weak = std::static_pointer_cast<SwiperModuleConnector>(shared_from_this());
  auto close = [weak, title, message] {
    auto self = weak.lock();
    if (!self) return;
    self->alertCtrl()->showAlertWithData(
        AlertData::alertDataTarget(self->alertTarget(), title, message, {"确定", "moduleConnectFinsished"}));
  };
  if (auto presenting = wizard->presentingViewController()) presenting->dismiss(true, close);
  else close();
}

std::optional<bool> SwiperModuleConnector::swipeControllerGotCSN(SwipeWizardsController& wizard, const std::string& csn) {
  auto context = wizard.swiperContext();
  std::shared_ptr<VLBaseSwiper> driver;
  if (context && context->usingService()) driver = context->usingService()->currentSwiper();
  // "1" is sent for a reader with the audio capability, and "2" for any other reader or when there
  // is none.
  const std::string media = driver && driver->hasCapability(VLSwiperCapabilityAudio) ? "1" : "2";
  std::optional<std::string> deviceId;
  if (context && context->selectedDevice()) deviceId = context->selectedDevice()->deviceId();
  VLPOSDeviceModel::saveLastConnectedSwiepr(deviceId, std::nullopt, media, csn);
  alertAfterDismiss("提示", "刷卡器连接成功");
  // False holds the wizard; it is never continued here, but dismissed behind the success alert.
  return false;
}

void SwiperModuleConnector::swipeControllerDidFinsishWithResult(SwipeWizardsController&, VLSwiperResultRef result) {
  // Successful results are ignored. A missing result still leads to an alert with an empty
  // message.
  if (result && result->isSuccess()) return;
  alertAfterDismiss("无法连接", result ? result->message() : std::string());
}

void SwiperModuleConnector::userDidCancelSwipeController(SwipeWizardsController& wizard) {
  // The local copy keeps this connector alive after moduleConnectFinsished empties the slot.
  auto keep = runningSlot();
  if (auto presenting = wizard.presentingViewController()) presenting->dismiss(true);
  moduleConnectFinsished();
}

void SwiperModuleConnector::moduleConnectFinsished() {
  auto keep = runningSlot();  // this may be the last reference
  alertCtrl_.reset();
  targetCtrl_.reset();
  // Detaching as owner means a wizard that outlives the connector reports to nobody.
  if (wizardController_) wizardController_->setSwipeModuleDelegate({});
  wizardController_.reset();
  watingContext_.reset();
  // The slot is cleared only when it holds this connector.
  if (runningSlot().get() == this) runningSlot().reset();
}
