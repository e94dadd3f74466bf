/*
 * Implements the screen mixin that owns the swipe wizard. A wizard is built by preparedWizard,
 * stored in swipeWizard_ and shown; its owner callbacks route the reader serial to the validator,
 * and each outcome ends in one dismissal guarded by dismissing_ and by a wizard identity check.
 * The validator's delegate callbacks drive waiting texts and alerts on alertCtrl() and resume,
 * restart or close the wizard. showWzardAutoConnWithAppNames chooses from user defaults between a
 * plain wizard, a preselected driver and a BltSwiperAutoConnect attempt kept in autoConnect_ until
 * it finishes.
 */
#include "app/swiper/wizard/support/swipe_support.h"

#include "app/core/app/application_data.h"
#include "app/core/app/golable_attribute.h"
#include "app/swiper/base_swiper.h"
#include "app/swiper/status/pos_device_model.h"
#include "app/swiper/swiper_context.h"
#include "app/swiper/swiper_service.h"
#include "app/swiper/wizard/support/blt_swiper_auto_connect.h"
#include "app/widgets/alert/vl_alert_controller.h"
#include "app/widgets/base/vl_base_view_controller.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"

SwipeSupport::SwipeSupport() = default;

SwipeSupport::~SwipeSupport() {
  if (bltSelectObservation_) platform::NotificationCenter::defaultCenter().removeObservation(bltSelectObservation_);
}

std::shared_ptr<SwipeSupport> SwipeSupport::sharedSupport() {
  // Works only because the screen object itself derives from SwipeSupport; every weak pointer to
  // self in this file comes from here.
  return std::dynamic_pointer_cast<SwipeSupport>(swipeSupportScreen().shared());
}

std::shared_ptr<ApplicationData> SwipeSupport::appEnverment() const { return GolableAttribute::applicationData(); }

std::shared_ptr<SwipeWizardsController> SwipeSupport::preparedWizard() {
  // The wizard presenter is dropped so wizardAlertCtrl() later builds one on the new wizard.
  wizardAlertCtrl_.reset();
  auto wizard = SwipeWizardsController::newInstance();
  auto data = appEnverment();
  // Downgrade dealing is enabled only when dgTrade is exactly 1; missing application data disables
  // it.
  wizard->setEnableDowngradeDeal(data && data->dgTrade() == 1);
  wizard->setSwiperContext(GolableAttribute::swiperContext());
  wizard->setSwipeModuleDelegate(sharedSupport());
  return wizard;
}

void SwipeSupport::showSwipeWizardWithWhiteAppNames(const std::set<std::string>& names, BoundBlock boundBlock) {
  // A fresh show discards the previous validator, and dismissing_ is cleared so outcomes of the
  // new wizard are accepted.
  csnValidetor_.reset();
  dismissing_ = false;
  auto wizard = preparedWizard();
  swipeWizard_ = wizard;
  if (auto context = wizard->swiperContext()) context->setMultiAppWhiteNameList(names);
  // The caller's block configures the wizard before it is presented.
  if (boundBlock) boundBlock(*wizard);
  wizard->startWizardWithPresentedViewController(swipeSupportScreen().shared());
  VLBaseViewController::useDefaultNavigationBarBackgroundImg(*wizard);
  // One observation per screen, however often the wizard is shown.
  if (!bltSelectObservation_) {
    std::weak_ptr<SwipeSupport> weak = sharedSupport();
    bltSelectObservation_ = platform::NotificationCenter::defaultCenter().addObserver(
        nullptr, kNtfBLTDeviceDidSelect, [weak](const platform::Notification& n) {
          if (auto self = weak.lock()) self->bltDeviceDidSelectHandler(n);
        });
  }
}

void SwipeSupport::dismssSwipeWizardComplete(std::function<void(SwipeWizardsController*)> complete) {
  // A copy is kept so the completion can compare it: swipeWizard_ is cleared only if no newer
  // wizard replaced it meanwhile.
  auto wizard = swipeWizard_;
  if (!wizard) return;
  std::weak_ptr<SwipeSupport> weak = sharedSupport();
  dismissing_ = true;
  wizard->dismissWizardWithComplete([weak, wizard, complete = std::move(complete)] {
    if (auto self = weak.lock()) {
      self->dismissing_ = false;
      if (self->swipeWizard_ == wizard) self->swipeWizard_.reset();
    }
    if (complete) complete(wizard.get());
  });
  // Only the Bluetooth choice is forgotten: the screen's other observations (keyboard
  // avoidance among them) stay.
  if (bltSelectObservation_) {
    platform::NotificationCenter::defaultCenter().removeObservation(bltSelectObservation_);
    bltSelectObservation_ = 0;
  }
}

void SwipeSupport::bltDeviceDidSelectHandler(const platform::Notification& notification) {
  // Any object other than a non-empty std::string is ignored; the name is cached with no serial.
  auto name = std::any_cast<std::string>(&notification.object);
  if (name && !name->empty()) cacheLastConnectedSwiperWithSubName(*name, std::nullopt);
}

std::shared_ptr<VLAlertController> SwipeSupport::ctrlAlertCtrl() {
  // Created lazily on the screen and then kept.
  if (!ctrlAlertCtrl_) ctrlAlertCtrl_ = VLAlertController::alertWithStageController(swipeSupportScreen().shared());
  return ctrlAlertCtrl_;
}

std::shared_ptr<VLAlertController> SwipeSupport::wizardAlertCtrl() {
  // Returns null while no wizard is stored; preparedWizard resets it so each wizard gets its own
  // presenter.
  if (!wizardAlertCtrl_ && swipeWizard_) wizardAlertCtrl_ = VLAlertController::alertWithStageController(swipeWizard_);
  return wizardAlertCtrl_;
}

std::shared_ptr<VLAlertController> SwipeSupport::alertCtrl() {
  // isPresented decides, not mere existence: a stored but unshown wizard falls back to the
  // screen's presenter.
  if (swipeWizard_ && swipeWizard_->isPresented()) return wizardAlertCtrl();
  return ctrlAlertCtrl();
}

std::shared_ptr<CSNValidateController> SwipeSupport::csnValidetor() {
  // Created on first use with this screen as its delegate; a new show or an auto-connect clears
  // it.
  if (!csnValidetor_) {
    csnValidetor_ = CSNValidateController::create();
    csnValidetor_->setDelegate(std::static_pointer_cast<CSNValidateDelegate>(sharedSupport()));
  }
  return csnValidetor_;
}

void SwipeSupport::clearAlertAndCancelCsnValidate() {
  // Goes through csnValidetor(), so this call creates a validator if none exists.
  csnValidetor()->canncelValidateCsn();
  auto alert = alertCtrl();
  alert->removeWaiting();
  alert->removeAlert();
}

// --- wizard owner -------------------------------------------------------------------------

std::optional<bool> SwipeSupport::swipeControllerGotCSN(SwipeWizardsController& wizard, const std::string& csn) {
  // true lets the wizard proceed: an already validated serial or a card-number-only reading skips
  // validation.
  if (csnValidetor()->isValideCsn(csn)) return true;
  if (wizard.loadCardNumberOnly()) return true;
  // false holds the wizard while the gateway check runs; csnControllerDidSuccFinsh continues it
  // and csnControllerDidFaildFinsh closes it. The serial is remembered as the last reader
  // meanwhile.
  csnValidetor()->startValidateWithCsn(csn);
  cacheLastConnectedSwiperWithSubName(std::nullopt, csn);
  return false;
}

void SwipeSupport::swipeControllerDidFinsishWithResult(SwipeWizardsController& wizard, VLSwiperResultRef result) {
  // Only the first outcome of a reading counts.
  if (dismissing_ || swipeWizard_.get() != &wizard) return;
  // A null result counts as failure and later alerts "操作失败".
  const bool success = result && result->isSuccess();
  if (!success) {
    clearAlertAndCancelCsnValidate();
    bool keepReader = false;
    if (result) {
      // Only an externalInterception property holding a true bool keeps the reader service; a
      // missing flag or a non-bool value clears it.
      auto flag = result->propertyForKey("externalInterception");
      if (auto b = std::any_cast<bool>(&flag)) keepReader = *b;
    }
    if (!keepReader) wizard.clearSwiperService();
  }
  // The shared copy keeps the wizard alive for the completion, which passes it to the success hook
  // after swipeWizard_ may already be cleared.
  auto wizardRef = swipeWizard_;
  std::weak_ptr<SwipeSupport> weak = sharedSupport();
  dismissing_ = true;
  wizard.dismissWizardWithComplete([weak, wizardRef, result, success] {
    auto self = weak.lock();
    if (!self) return;
    self->dismissing_ = false;
    if (self->swipeWizard_ == wizardRef) self->swipeWizard_.reset();
    // Success reaches the screen hook only after the dismissal completes; failure shows the
    // result's message on whichever presenter is current then.
    if (success) {
      self->swipeControllerCompleteSuccWithResult(*wizardRef, result);
    } else {
      self->alertCtrl()->showAlert(result ? result->message() : std::string("操作失败"));
    }
  });
}

void SwipeSupport::userDidCancelSwipeController(SwipeWizardsController& wizard) {
  if (swipeWizard_.get() != &wizard) return;
  // A reader the user gave up connecting is no longer remembered, also when closing the step
  // has already ended the reading (the dropped service failed a Bluetooth reconnection first).
  if (auto visible = wizard.visibleViewController(); visible && visible->storyboardIdentifier() == "connecting") {
    removeCacheLastConnectedSwiper();
  }
  // A cancel arriving after an outcome already started dismissing shows no second alert.
  if (dismissing_) return;
  clearAlertAndCancelCsnValidate();
  auto wizardRef = swipeWizard_;
  std::weak_ptr<SwipeSupport> weak = sharedSupport();
  dismissing_ = true;
  wizard.dismissWizardWithComplete([weak, wizardRef] {
    auto self = weak.lock();
    if (!self) return;
    self->dismissing_ = false;
    if (self->swipeWizard_ == wizardRef) self->swipeWizard_.reset();
    self->alertCtrl()->showAlert("用户已取消");
  });
}

// --- validator delegate ---------------------------------------------------------------------

void SwipeSupport::csnControllerWillReuqestType(CSNValidateController&, int64_t type) {
  // Each request type shows its own waiting text, supplied by the validator.
  alertCtrl()->showWaiting(CSNValidateController::validateRequestMessageByRequestType(type));
}

void SwipeSupport::csnControllerDidRequestType(CSNValidateController&, int64_t,
                                               const std::shared_ptr<AlertData>& preparedAlertData) {
  auto alert = alertCtrl();
  alert->removeWaiting();
  alert->showAlertWithData(preparedAlertData);
}

void SwipeSupport::csnControllerDidSuccFinsh(CSNValidateController&) {
  alertCtrl()->removeWaiting();
  if (!swipeWizard_) return;
  // A presented wizard resumes where the serial held it; an unpresented one is shown anew on the
  // screen.
  if (swipeWizard_->isPresented()) {
    swipeWizard_->continueWizards();
  } else {
    swipeWizard_->startWizardWithPresentedViewController(swipeSupportScreen().shared());
  }
}

void SwipeSupport::csnControllerDidFaildFinsh(CSNValidateController& validator) {
  alertCtrl()->removeWaiting();
  // dismssSwipeWizardComplete clears swipeWizard_ only later, in its completion, so the check
  // below still sees the wizard.
  if (swipeWizard_ && swipeWizard_->isPresented()) dismssSwipeWizardComplete(nullptr);
  // The phone was located, so the refusal concerns the reader itself.
  if (validator.isValideLocationResult() && swipeWizard_) swipeWizard_->clearSwiperService();
  // The refused reader is forgotten whatever the cause.
  removeCacheLastConnectedSwiper();
}

// --- remembering the last reader ------------------------------------------------------------

void SwipeSupport::cacheLastConnectedSwiperWithSubName(const std::optional<std::string>& name,
                                                       const std::optional<std::string>& csn) {
  // The current wizard's context is preferred over the global one.
  auto context = swipeWizard_ && swipeWizard_->swiperContext() ? swipeWizard_->swiperContext()
                                                              : GolableAttribute::swiperContext();
  if (!context) return;
  std::shared_ptr<VLBaseSwiper> driver;
  if (context->usingService()) driver = context->usingService()->currentSwiper();
  // Media is "0" with no driver, "1" for an audio-capable driver and "2" otherwise.
  const char* media = !driver ? "0" : driver->hasCapability(VLSwiperCapabilityAudio) ? "1" : "2";
  std::optional<std::string> deviceId;
  if (context->selectedDevice()) deviceId = context->selectedDevice()->deviceId();
  // Callers pass either name or csn and leave the other nullopt.
  VLPOSDeviceModel::saveLastConnectedSwiepr(deviceId, name, std::string(media), csn);
}

void SwipeSupport::removeCacheLastConnectedSwiper() { VLPOSDeviceModel::removeLastConnectedSwiper(); }

void SwipeSupport::showWzardAutoConnWithAppNames(const std::set<std::string>& names, BoundBlock boundBlock) {
  auto data = appEnverment();
  std::optional<std::string> driverId, deviceName, typeText;
  if (data) {
    driverId = data->userDefaultsObjForKey("kSwiperId");
    deviceName = data->userDefaultsObjForKey("subDeviceName");
    typeText = data->userDefaultsObjForKey("swiperType");
  }
  // A missing or empty swiperType means type 1; strtol gives 0 for non-numeric text, which matches
  // neither branch below and ends in the Bluetooth attempt.
  const long type = typeText && !typeText->empty() ? std::strtol(typeText->c_str(), nullptr, 10) : 1;
  const bool hasName = deviceName && !deviceName->empty();
  auto context = GolableAttribute::swiperContext();
  const bool hasDriver = context && context->usingService() && context->usingService()->currentSwiper();
  // The plain wizard is shown when no driver id is stored, a type-2 reader has no remembered name,
  // no context exists, or a driver is already current.
  if (!driverId || driverId->empty() || (type == 2 && !hasName) || !context || hasDriver) {
    showSwipeWizardWithWhiteAppNames(names, std::move(boundBlock));
    return;
  }
  // Type 1 only preselects the driver and shows the plain wizard.
  if (type == 1) {
    context->useServiceBySwiperId(*driverId);
    showSwipeWizardWithWhiteAppNames(names, std::move(boundBlock));
    return;
  }
  // Any other type starts a 60 s Bluetooth search for the remembered name.
  auto attempt = std::make_shared<BltSwiperAutoConnect>(names, boundBlock, context);
  std::weak_ptr<SwipeSupport> weak = sharedSupport();
  std::weak_ptr<BltSwiperAutoConnect> weakAttempt = attempt;
  const bool started = attempt->autoConnectOnStageCtrl(
      sharedSupport(), std::chrono::seconds(60), *driverId, deviceName.value_or(""), [weak, weakAttempt](bool) {
        // Dropped on a later turn: the attempt is still inside its own call now.
        platform::RunLoop::main().post([weak, weakAttempt] {
          auto self = weak.lock();
          // The attempt is released only if it is still the current one, so a newer attempt stored
          // meanwhile survives.
          if (self && self->autoConnect_ == weakAttempt.lock()) self->autoConnect_.reset();
        });
      });
  // A refused attempt (one already running, or the driver not selectable) falls back to the plain
  // wizard; a started one has already shown its wizard.
  if (started) {
    autoConnect_ = attempt;
  } else {
    showSwipeWizardWithWhiteAppNames(names, std::move(boundBlock));
  }
}
