/*
 * Adds serial validation in front of the swipe wizard. After initWithTargetController and
 * setupWizardCtrl, this object becomes the wizard's module delegate and forwards wizard events to
 * the target view controller when it implements SwipeWizardsControllerDelegate. A serial is
 * validated either at startWizardCompleteBlock, when the wizard already has one, or when
 * swipeControllerGotCSN reports it; binding and location retries are offered through alerts whose
 * buttons call the names registered here. The owner's block_ hears the result once through
 * callBlock. flow_ drops answers from superseded requests, and waitingOn_ remembers which alert
 * controller shows the waiting view.
 */
#include "app/swiper/validation/vl_swipe_wizard_csn_validate_controller.h"

#include "app/core/util/log_manager.h"
#include "app/swiper/status/pos_device_model.h"
#include "app/swiper/validation/csn_validate_controller.h"
#include "app/widgets/alert/alert_data.h"
#include "app/widgets/alert/vl_alert_controller.h"

std::shared_ptr<VLSwipeWizardCSNValidateController> VLSwipeWizardCSNValidateController::initWithTargetController(
    const std::shared_ptr<platform::ViewController>& target) {
  auto validator = std::make_shared<VLSwipeWizardCSNValidateController>(target);
  // The alert buttons run these by name on the validator.
  std::weak_ptr<VLSwipeWizardCSNValidateController> weak = validator;
  validator->defineSelector("cancelBinding", [weak] {
    auto self = weak.lock();
    if (!self) return;
    // Dropping the model makes the next reported serial start again with a fresh model.
    self->model_.reset();
    self->callBlock(false, std::string(kNotBoundText));
  });
  validator->defineSelector("doBinding", [weak] {
    if (auto self = weak.lock()) self->bind();
  });
  validator->defineSelector("retryLocation", [weak] {
    auto self = weak.lock();
    if (!self) return;
    // Example: with locationRetryCount_ at 1, failures at retries_ 0 and 1 are both offered a
    // retry; after the second retry retries_ is 2 and the failure goes to the owner.
    ++self->retries_;
    auto wizard = self->wizard_.lock();
    // A fresh model, so that both location and validation start over; the serial is empty once the
    // wizard is gone.
    self->model_ = VLPOSDeviceModel::deviceModelWithCsn(wizard ? wizard->loadedCsn() : std::string());
    self->validate();
  });
  validator->defineSelector("cancelLocationRetry", [weak] {
    // Giving up on the place ends the validation: the owner hears the failure rather than
    // waiting for an answer that will never come.
    if (auto self = weak.lock()) self->callBlock(false, std::string(kLocationRetryText));
  });
  return validator;
}

VLSwipeWizardCSNValidateController::VLSwipeWizardCSNValidateController(std::weak_ptr<platform::ViewController> target)
    : target_(std::move(target)) {}

void VLSwipeWizardCSNValidateController::setupWizardCtrl(const std::shared_ptr<SwipeWizardsController>& wizard,
                                                         const std::shared_ptr<VLAlertController>& wizardAlert,
                                                         const std::shared_ptr<VLAlertController>& targetAlert) {
  wizard_ = wizard;
  wizardAlert_ = wizardAlert;
  targetAlert_ = targetAlert;
  // Wizard events come here first and are forwarded to the target from the handlers below.
  if (wizard) wizard->setSwipeModuleDelegate(sharedAs<VLSwipeWizardCSNValidateController>());
}

SwipeWizardsControllerDelegate* VLSwipeWizardCSNValidateController::targetOwner() const {
  auto target = target_.lock();
  // Null when the target is gone or does not implement the wizard delegate; the handlers then fall
  // back to their defaults.
  return dynamic_cast<SwipeWizardsControllerDelegate*>(target.get());
}

std::shared_ptr<VLAlertController> VLSwipeWizardCSNValidateController::presenter() const {
  auto wizard = wizard_.lock();
  // The wizard's own alert controller is used only while the wizard is on screen.
  if (wizard && wizard->isPresented()) {
    if (auto alerts = wizardAlert_.lock()) return alerts;
  }
  // A wizard that is not on screen cannot show anything: the target shows it.
  return targetAlert_.lock();
}

void VLSwipeWizardCSNValidateController::showWaiting(const std::string& text) {
  auto waiting = presenter();
  if (waiting) waiting->showWaiting(text);
  // Removed from the presenter that showed it, even if the wizard has come or gone since.
  waitingOn_ = waiting;
}

void VLSwipeWizardCSNValidateController::removeWaiting() {
  if (auto waiting = waitingOn_.lock()) waiting->removeWaiting();
  waitingOn_.reset();
}

std::string VLSwipeWizardCSNValidateController::errorText() const {
  return model_ && model_->errorMessage() ? *model_->errorMessage() : std::string();
}

void VLSwipeWizardCSNValidateController::callBlock(bool succ, const std::optional<std::string>& description) {
  if (!block_) return;
  // The block is moved out and cleared before the call, so it runs at most once, even if it calls
  // back in.
  auto block = std::move(block_);
  block_ = nullptr;
  block(succ, description);
}

// --- starting ---------------------------------------------------------------------------

void VLSwipeWizardCSNValidateController::startWizardCompleteBlock(CompleteBlock block) {
  auto wizard = wizard_.lock();
  if (skipValidate_) {
    // When validation is skipped, no block is kept, so the caller hears no result.
    block_ = nullptr;
    showWizard();
    return;
  }
  block_ = std::move(block);
  const std::string csn = wizard ? wizard->loadedCsn() : std::string();
  if (csn.empty()) {
    // No reader yet: the validation runs when the wizard reports the serial.
    showWizard();
    return;
  }
  model_ = VLPOSDeviceModel::deviceModelWithCsn(csn);
  // A model that is already valid answers the owner at once, before the wizard appears.
  if (model_->isValide()) {
    callBlock(true, std::nullopt);
    showWizard();
    return;
  }
  validate();
}

void VLSwipeWizardCSNValidateController::showWizard() {
  auto wizard = wizard_.lock();
  auto target = target_.lock();
  if (!wizard || !target) return;
  if (auto delegate = delegate_.lock()) {
    auto answer = delegate->csnValidatorLoadedCsn(*this, wizard->loadedCsn(), model_);
    // Only an explicit false from the delegate stops the wizard from showing; nullopt or true lets
    // it appear.
    if (answer && !*answer) return;
  }
  if (!wizard->isPresented()) wizard->appearOnController(target);
}

// --- validating -------------------------------------------------------------------------

void VLSwipeWizardCSNValidateController::validate() {
  if (!model_) return;
  // Every request advances flow_, so the answer to a superseded request is ignored.
  const uint64_t flow = ++flow_;
  showWaiting(CSNValidateController::validateRequestMessageByRequestType(CSNValidateRequestTypeValidate));
  // Held until the gateway (or the location service) answers.
  auto self = sharedAs<VLSwipeWizardCSNValidateController>();
  model_->rmValidateDeviceCallBack([self, flow](const std::shared_ptr<BaseModel>&, const platform::Value& dict, bool succ) {
    self->validationDidAnswer(flow, dict, succ);
  });
}

void VLSwipeWizardCSNValidateController::validationDidAnswer(uint64_t flow, const platform::Value& dict, bool succ) {
  if (flow != flow_) return;
  removeWaiting();
  switch (CSNValidateController::validationOutcome(*model_, succ)) {
    case CSNValidateController::Outcome::valid:
      // The wizard is shown before the owner is told, as in the binding path.
      showWizard();
      callBlock(true, std::nullopt);
      return;
    case CSNValidateController::Outcome::bindable:
      offerBinding();
      return;
    case CSNValidateController::Outcome::refused:
      // A refused reader goes straight to the owner with the gateway's message and no alert.
      callBlock(false, errorText());
      return;
    case CSNValidateController::Outcome::failed:
      break;
  }
  // The gateway was asked and the request failed; or the phone could not be located.
  const platform::Value error = dict.is_object() && dict.contains("err") ? dict["err"] : platform::Value();
  // A retry is offered only when no coordinates were found, the error kind supports retrying, and
  // retries remain.
  if (!model_->latLngString() && VLPOSDeviceModel::locationErrorSupportRetry(error) && retries_ <= locationRetryCount_) {
    offerLocationRetry();
    return;
  }
  callBlock(false, errorText());
}

void VLSwipeWizardCSNValidateController::offerBinding() {
  auto alerts = presenter();
  if (!alerts) {
    // With nothing able to show the offer, the reader is reported as not bound.
    callBlock(false, std::string(kNotBoundText));
    return;
  }
  alerts->showAlertWithData(AlertData::alertDataTarget(weakAs<platform::Object>(), kAlertTitle,
                                                       CSNValidateController::kBindingOffer,
                                                       {kCancelTitle, "cancelBinding", kBindTitle, "doBinding"}));
}

void VLSwipeWizardCSNValidateController::bind() {
  if (!model_) return;
  // Binding advances flow_ too, so a late validation answer cannot overtake it.
  const uint64_t flow = ++flow_;
  showWaiting(kBindingWaitText);
  auto self = sharedAs<VLSwipeWizardCSNValidateController>();
  model_->rmBindingCsnToAccountCallBack([self, flow](const std::shared_ptr<BaseModel>&, const platform::Value&, bool succ) {
    self->bindingDidAnswer(flow, succ);
  });
}

void VLSwipeWizardCSNValidateController::bindingDidAnswer(uint64_t flow, bool succ) {
  if (flow != flow_) return;
  removeWaiting();
  if (succ) {
    showWizard();
    // On success the owner receives the binding-done text as the description.
    callBlock(true, std::string(CSNValidateController::kBindingDone));
  } else {
    callBlock(false, errorText());
  }
}

void VLSwipeWizardCSNValidateController::offerLocationRetry() {
  auto alerts = presenter();
  if (!alerts) {
    callBlock(false, errorText());
    return;
  }
  alerts->showAlertWithData(AlertData::alertDataTarget(weakAs<platform::Object>(), kAlertTitle, kLocationRetryText,
                                                       {kCancelTitle, "cancelLocationRetry", kRetryTitle, "retryLocation"}));
}

// --- the wizard's owner -----------------------------------------------------------------

void VLSwipeWizardCSNValidateController::swipeControllerDidFinsishWithResult(SwipeWizardsController& wizard,
                                                                             VLSwiperResultRef result) {
  // Once the wizard has finished, the pending block is dropped, so a late validation answer
  // reaches nobody.
  block_ = nullptr;
  if (auto* owner = targetOwner()) owner->swipeControllerDidFinsishWithResult(wizard, std::move(result));
}

void VLSwipeWizardCSNValidateController::userDidCancelSwipeController(SwipeWizardsController& wizard) {
  block_ = nullptr;
  if (auto* owner = targetOwner()) owner->userDidCancelSwipeController(wizard);
}

std::optional<bool> VLSwipeWizardCSNValidateController::swipeControllerGotCSN(SwipeWizardsController& wizard,
                                                                              const std::string& csn) {
  auto* owner = targetOwner();
  // With validation skipped, the owner decides; with no owner or no answer the wizard continues.
  if (skipValidate_) return owner ? owner->swipeControllerGotCSN(wizard, csn).value_or(true) : true;
  // The model is reused only for the same serial, keeping its cached validity.
  if (!model_ || model_->csn() != csn) model_ = VLPOSDeviceModel::deviceModelWithCsn(csn);
  // A reader already valid lets the wizard continue without asking the owner.
  if (model_->isValide()) return true;
  // A newly reported serial gets the full number of location retries.
  retries_ = 0;
  validate();
  // While validation runs, the wizard is answered false unless the owner says otherwise.
  return owner ? owner->swipeControllerGotCSN(wizard, csn).value_or(false) : false;
}

std::optional<bool> VLSwipeWizardCSNValidateController::swipeControllerWillShowInputPin(SwipeWizardsController& wizard) {
  auto* owner = targetOwner();
  // With no owner or no answer, the PIN entry goes ahead.
  return owner ? owner->swipeControllerWillShowInputPin(wizard).value_or(true) : true;
}
