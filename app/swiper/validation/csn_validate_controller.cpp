/*
 * Runs one serial-validation flow against the gateway and turns each answer into AlertData for the
 * delegate screen. startValidateWithCsn marks the flow as processing, replaces the device model,
 * advances flow_ and asks the model to validate. The answer is classified by validationOutcome: a
 * failure becomes an error alert, a valid reader finishes at once, a bindable one gets a binding
 * offer, and a refused one gets a refusal alert. Alert buttons call the steps registered by name
 * in create, so the flow moves on only through those buttons. flow_ makes answers from cancelled
 * or replaced requests stale, and isProcessing_ guards against a second start.
 */
#include "app/swiper/validation/csn_validate_controller.h"

#include "app/swiper/status/pos_device_model.h"
#include "app/widgets/alert/alert_data.h"

std::shared_ptr<CSNValidateController> CSNValidateController::create() {
  auto controller = std::make_shared<CSNValidateController>();
  // The alert buttons run the flow's steps by name on the controller.
  std::weak_ptr<CSNValidateController> weak = controller;
  // Wraps a member function in a closure that holds only a weak reference. Alert buttons therefore
  // neither keep the controller alive nor run after it is gone.
  auto step = [weak](void (CSNValidateController::*method)()) {
    return [weak, method] {
      if (auto self = weak.lock()) ((*self).*method)();
    };
  };
  controller->defineSelector("proccessBinding", step(&CSNValidateController::proccessBinding));
  controller->defineSelector("doBindingCsn", step(&CSNValidateController::doBindingCsn));
  controller->defineSelector("deviceCannotUseAlertHandler", step(&CSNValidateController::deviceCannotUseAlertHandler));
  controller->defineSelector("finishValidateWorkFlow", step(&CSNValidateController::finishValidateWorkFlow));
  return controller;
}

std::shared_ptr<CSNValidateController> CSNValidateController::validateCsn(
    const std::string& csn, const std::weak_ptr<CSNValidateDelegate>& delegate) {
  auto controller = create();
  controller->setDelegate(delegate);
  controller->startValidateWithCsn(csn);
  return controller;
}

std::string CSNValidateController::validateRequestMessageByRequestType(int64_t type) {
  switch (type) {
    case CSNValidateRequestTypeValidate: return "正在验证刷卡器...";
    case CSNValidateRequestTypeBinding: return "正在绑定刷卡器...";
    // Any unknown type gets the generic loading text.
    default: return "正在加载";
  }
}

// Starts with a model that has no serial until a validation sets one.
CSNValidateController::CSNValidateController() : deviceModel_(VLPOSDeviceModel::deviceModelWithCsn(std::nullopt)) {}

CSNValidateController::~CSNValidateController() = default;

void CSNValidateController::setDelegate(const std::weak_ptr<CSNValidateDelegate>& delegate) {
  auto next = delegate.lock();
  // Passing the same live delegate again changes nothing. A null or different delegate replaces it
  // and re-records the flags, and a null delegate clears all of them.
  if (next && next == delegate_.lock()) return;
  delegate_ = delegate;
  // The flags are read only here. Except for the cancel message, a delegate that changes
  // implementedCsnMessages later is not asked again.
  unsigned messages = next ? next->implementedCsnMessages() : 0;
  rspWill_ = messages & CSNValidateDelegate::kWillRequest;
  rspDid_ = messages & CSNValidateDelegate::kDidRequest;
  rspSucc_ = messages & CSNValidateDelegate::kDidSuccFinish;
  rspFaild_ = messages & CSNValidateDelegate::kDidFaildFinish;
}

std::optional<std::string> CSNValidateController::csn() const { return deviceModel_->csn(); }

void CSNValidateController::setCsn(const std::optional<std::string>& csn) {
  deviceModel_ = VLPOSDeviceModel::deviceModelWithCsn(csn);
}

bool CSNValidateController::isValideLocationResult() const {
  return deviceModel_->address().has_value() && deviceModel_->latLngString().has_value();
}

bool CSNValidateController::isValideCsn(const std::string& csn) const {
  return deviceModel_->csn() == csn && deviceModel_->isValide();
}

bool CSNValidateController::implements(unsigned message) const {
  auto delegate = delegate_.lock();
  return delegate && (delegate->implementedCsnMessages() & message);
}

void CSNValidateController::startValidateWithCsn(const std::string& csn) {
  if (isProcessing_) return;
  isProcessing_ = true;
  setCsn(csn);
  isCanncelBinding_ = false;
  // Advancing flow_ makes any answer still pending from an earlier request stale.
  uint64_t flow = ++flow_;
  if (rspWill_) {
    if (auto delegate = delegate_.lock()) delegate->csnControllerWillReuqestType(*this, CSNValidateRequestTypeValidate);
  }
  // The completion holds the controller until the gateway (or the location service) answers.
  auto self = sharedAs<CSNValidateController>();
  deviceModel_->rmValidateDeviceCallBack(
      [self, flow](const std::shared_ptr<BaseModel>&, const platform::Value&, bool succ) {
        self->validationDidAnswer(flow, succ);
      });
}

void CSNValidateController::validationDidAnswer(uint64_t flow, bool succ) {
  // A cancelled or replaced flow has already been reported; its late failure is not the user's.
  if (flow != flow_) return;
  // Called for every outcome because it also clears isProcessing_. Only the failed case uses the
  // alert, which is null when the request succeeded.
  auto failure = errAlertWithModel(*deviceModel_, succ);
  switch (validationOutcome(*deviceModel_, succ)) {
    case Outcome::failed: handOver(CSNValidateRequestTypeValidate, failure); break;
    case Outcome::valid: finishValidateWorkFlow(); break;
    case Outcome::bindable: proccessBinding(); break;
    case Outcome::refused:
      // A refusal is reported only when the delegate takes both messages; otherwise the flow just
      // stops, already out of processing.
      if (rspFaild_ && rspDid_)
        handOver(CSNValidateRequestTypeValidate,
                 alert(deviceModel_->errorMessage().value_or(""), {"确定", "deviceCannotUseAlertHandler"}));
      break;
  }
}

CSNValidateController::Outcome CSNValidateController::validationOutcome(const VLPOSDeviceModel& model, bool succ) {
  if (!succ) return Outcome::failed;
  if (model.isValide()) return Outcome::valid;
  if (model.canBeBinding()) return Outcome::bindable;
  return Outcome::refused;
}

// Clears isProcessing_ on every call, so the flow counts as no longer processing once any answer
// has been handled.
std::shared_ptr<AlertData> CSNValidateController::errAlertWithModel(const VLPOSDeviceModel& model, bool succ) {
  isProcessing_ = false;
  if (succ) return nullptr;
  return alert(model.errorMessage().value_or(""), {"确定", "finishValidateWorkFlow"});
}

void CSNValidateController::proccessBinding() {
  // Cancel leads to deviceCannotUseAlertHandler, Bind leads to doBindingCsn.
  handOver(CSNValidateRequestTypeValidate,
           alert(kBindingOffer, {"取消", "deviceCannotUseAlertHandler", "绑定", "doBindingCsn"}));
}

void CSNValidateController::doBindingCsn() {
  if (rspWill_) {
    if (auto delegate = delegate_.lock()) delegate->csnControllerWillReuqestType(*this, CSNValidateRequestTypeBinding);
  }
  // Binding keeps the current flow identity instead of advancing it, so only a later start or
  // cancel makes its answer stale.
  uint64_t flow = flow_;
  auto self = sharedAs<CSNValidateController>();
  deviceModel_->rmBindingCsnToAccountCallBack(
      [self, flow](const std::shared_ptr<BaseModel>&, const platform::Value&, bool succ) {
        self->bindingDidAnswer(flow, succ);
      });
}

void CSNValidateController::bindingDidAnswer(uint64_t flow, bool succ) {
  if (flow != flow_) return;
  auto failure = errAlertWithModel(*deviceModel_, succ);
  // Success shows the done alert, whose button finishes the flow; failure shows the model's error
  // alert.
  handOver(CSNValidateRequestTypeBinding, succ ? alert(kBindingDone, {"确定", "finishValidateWorkFlow"}) : failure);
}

void CSNValidateController::deviceCannotUseAlertHandler() {
  // Records that the user declined before finishing.
  isCanncelBinding_ = true;
  finishValidateWorkFlow();
}

void CSNValidateController::finishValidateWorkFlow() {
  isProcessing_ = false;
  auto delegate = delegate_.lock();
  if (!delegate) return;
  // Success or failure is judged by the model's validity, not by the path that led here.
  if (deviceModel_->isValide()) {
    if (rspSucc_) delegate->csnControllerDidSuccFinsh(*this);
  } else if (rspFaild_) {
    delegate->csnControllerDidFaildFinsh(*this);
  }
}

void CSNValidateController::canncelValidateCsn() {
  if (!isProcessing_) return;
  isProcessing_ = false;
  ++flow_;
  // A valid model is kept so that isValideCsn can still save a later request; otherwise the
  // pending request is cancelled and the serial dropped.
  if (!deviceModel_->isValide()) {
    deviceModel_->cancelValidateDevice();
    setCsn(std::nullopt);
  }
  // Asked at the moment of sending, not from the flags recorded with the delegate.
  if (implements(CSNValidateDelegate::kDidCancel)) delegate_.lock()->csnControllerDidCancelValidate(*this);
}

void CSNValidateController::handOver(int64_t type, const std::shared_ptr<AlertData>& data) {
  // Nothing is sent when the delegate does not take this message or there is no alert.
  if (!rspDid_ || !data) return;
  if (auto delegate = delegate_.lock()) delegate->csnControllerDidRequestType(*this, type, data);
}

std::shared_ptr<AlertData> CSNValidateController::alert(const std::string& message,
                                                        const std::vector<std::string>& titlesAndMethods) {
  // The title is left empty. The list alternates a button title with the name of a step registered
  // in create.
  return AlertData::alertDataTarget(weakAs<platform::Object>(), "", message, titlesAndMethods);
}
