/*
 * Runs one card reading as a chain of steps against the context's current driver: swipe, PIN, chip
 * step, encrypt, MAC, message. Each step ends in dealResult, either through a tagged driver
 * completion or directly. dealResult stores the step's output in swipeInfo_ and either goes on
 * through actionComplete and nextMove, asks for a reswipe, or ends the reading in
 * finishedWithResult. Delegates are reached only through the context's list. Their pause answers
 * set stopped_, and a paused reading keeps nextAction_ so that continueProcess can resume it.
 */
#include "app/swiper/swiper_process.h"

#include "app/core/util/log_manager.h"
#include "app/swiper/base_swiper.h"
#include "app/swiper/record/swipe_info.h"
#include "app/swiper/record/swiper_encoder.h"
#include "app/swiper/record/union_pay_message_maker.h"
#include "app/swiper/swiper_context.h"
#include "app/swiper/swiper_delegates.h"
#include "app/swiper/swiper_service.h"

// Any value outside 1 to 6 logs as "ProcessActionNone".
const char* processActionName(uint64_t action) {
  switch (action) {
    case ProcessActionSwipe: return "ProcessActionSwipe";
    case ProcessActionInputPIN: return "ProcessActionInputPIN";
    case ProcessActionEMV: return "ProcessActionEMV";
    case ProcessActionEncrypt: return "ProcessActionEncrypt";
    case ProcessActionCalMAC: return "ProcessActionCalMAC";
    case ProcessActionGenXML: return "ProcessActionGenXML";
    default: return "ProcessActionNone";
  }
}

std::shared_ptr<VLSwiperProcess> VLSwiperProcess::create(std::shared_ptr<VLSwiperContext> context) {
  // Token is private, so outside code must use create. That keeps every process inside a
  // shared_ptr, which the weak_from_this calls in the completions rely on.
  return std::make_shared<VLSwiperProcess>(Token{}, std::move(context));
}

// Only a weak reference is kept, so the caller must keep a context it passes in alive; otherwise
// swiperContext() is null and no delegate is told anything.
VLSwiperProcess::VLSwiperProcess(Token, std::shared_ptr<VLSwiperContext> context)
    : context_(context ? context : VLSwiperContext::sharedInstance()) {}

VLSwiperProcess::~VLSwiperProcess() = default;

std::shared_ptr<VLSwiperContext> VLSwiperProcess::swiperContext() const { return context_.lock(); }

std::shared_ptr<VLBaseSwiper> VLSwiperProcess::currentSwiper() const {
  auto ctx = swiperContext();
  // Null when the context is gone or no service is selected.
  if (!ctx || !ctx->usingService()) return nullptr;
  return ctx->usingService()->currentSwiper();
}

std::shared_ptr<VLSwiperEncoder> VLSwiperProcess::encoder() {
  // The encoder binds the context of its first use; a later setSwiperContext does not change it.
  if (!encoder_) encoder_ = std::make_shared<VLSwiperEncoder>(swiperContext());
  return encoder_;
}

// Each call bumps step_, which makes every earlier completion stale. Example: a swipe tagged step
// 3 is followed by a reswipe tagged step 4, so the swipe's late answer carrying 3 is dropped.
VLSwiperCompletion VLSwiperProcess::callbackForCurrentAction() {
  auto reading = reading_;
  auto step = ++step_;
  return [weak = weak_from_this(), reading, step](VLSwiperResultRef result) {
    auto self = weak.lock();
    if (!self) return;
    // A null actionCallBack_ means the reading has finished, so its completions are dropped as
    // well.
    if (!self->actionCallBack_ || self->reading_ != reading || self->step_ != step) {
      VLLog("late reader result ignored: %d", result ? result->code() : 0);
      return;
    }
    self->actionCallBack_(std::move(result));
  };
}

template <class Question>
void VLSwiperProcess::askDelegates(Question question) {
  auto ctx = swiperContext();
  if (!ctx) return;
  ctx->enumerateDelgateUsingBlock([&](VLSwiperContextDelegate& delegate) {
    // Only delegates that answer change stopped_, and each answer overwrites the one before, so
    // the last responder wins. When no delegate answers, stopped_ keeps its earlier value.
    if (auto answer = question(delegate)) stopped_ = !*answer;
  });
}

namespace {
void tell(const std::shared_ptr<VLSwiperContext>& ctx, const std::function<void(VLSwiperContextDelegate&)>& block) {
  // A context that has gone away means nobody is told.
  if (ctx) ctx->enumerateDelgateUsingBlock(block);
}
}  // namespace

// --- starting and steps -------------------------------------------------------------------

void VLSwiperProcess::start() {
  auto swiper = currentSwiper();
  // No driver, or an unavailable one, means nothing starts and no processFinished is sent.
  if (!swiper || !swiper->deviceAvailable()) return;
  // A new reading id makes completions from any earlier reading stale.
  ++reading_;
  // A non-null actionCallBack_ is what isRunning reports, until finishedWithResult clears it.
  actionCallBack_ = [weak = weak_from_this()](VLSwiperResultRef result) {
    if (auto self = weak.lock()) self->dealResult(std::move(result));
  };
  beginAction(ProcessActionSwipe);
}

void VLSwiperProcess::beginAction(uint64_t action) {
  // The pause flag and the planned step are reset before every step.
  stopped_ = false;
  nextAction_ = ProcessActionNone;
  // An out-of-range action returns here with currentAction_ unchanged.
  if (action < ProcessActionSwipe || action > ProcessActionGenXML) return;
  currentAction_ = action;
  VLLog("%s", processActionName(action));
  switch (action) {
    case ProcessActionSwipe: swipeCard(); break;
    case ProcessActionInputPIN: inputPin(); break;
    case ProcessActionEMV: beginEMV(); break;
    case ProcessActionEncrypt: encrypt(); break;
    case ProcessActionCalMAC: calMac(); break;
    case ProcessActionGenXML: genXML(); break;
  }
}

void VLSwiperProcess::swipeCard() {
  // Delegates hear notifySwipe even when the driver check below then fails.
  tell(swiperContext(), [this](VLSwiperContextDelegate& d) { d.notifySwipe(*this); });
  auto swiper = currentSwiper();
  // Reporting NotConnected ends the reading (see dealResult).
  if (!swiper) return dealResult(VLSwiperResult::failResultWithCode(VLSwiperResultNotConnected));
  // Every swipe, including a reswipe, first gets a new transaction time and MAC factor.
  swiper->resetFactor();
  swiper->swipe(callbackForCurrentAction());
}

void VLSwiperProcess::reswipe() {
  auto swiper = currentSwiper();
  // Only a running reading can reswipe. The old card data is dropped so that the new swipe result
  // replaces it.
  if (!isRunning()) return;
  currentAction_ = ProcessActionSwipe;
  swipeInfo_ = nullptr;
  if (!swiper) return dealResult(VLSwiperResult::failResultWithCode(VLSwiperResultNotConnected));
  swiper->resetFactor();
  swiper->swipe(callbackForCurrentAction());
}

void VLSwiperProcess::inputPin() {
  auto swiper = currentSwiper();
  if (!swiper) return dealResult(VLSwiperResult::failResultWithCode(VLSwiperResultNotConnected));
  // With PinOnReader the reader collects the PIN. Otherwise delegates get appInput true and the
  // step waits for appDidInputPin.
  bool onReader = swiper->hasCapability(VLSwiperCapabilityPinOnReader);
  tell(swiperContext(), [this, onReader](VLSwiperContextDelegate& d) { d.notifyInputPin(*this, !onReader); });
  // A phone PIN arrives through appDidInputPin.
  if (onReader && isRunning() && currentAction_ == ProcessActionInputPIN) {
    // The amount is empty when there is no card data or no plain amount.
    swiper->inputPinWithAmount(swipeInfo_ ? swipeInfo_->plainAmount().value_or("") : "", callbackForCurrentAction());
  }
}

void VLSwiperProcess::appDidInputPin(const std::string& pin) {
  // The PIN is accepted whenever a reading runs and has card data. It is stored as plain text;
  // encPin stays unset.
  if (!isRunning() || !swipeInfo_) return;
  swipeInfo_->setPlainPin(pin);
  actionComplete(ProcessActionInputPIN);
}

void VLSwiperProcess::beginEMV() {
  auto swiper = currentSwiper();
  if (!swiper) return dealResult(VLSwiperResult::failResultWithCode(VLSwiperResultNotConnected));
  // Readers that take the PIN during the chip step get their PIN notice before emv starts.
  if (swiper->hasCapability(VLSwiperCapabilityPinInEMV)) {
    bool appInput = !swiper->hasCapability(VLSwiperCapabilityPinOnReader);
    tell(swiperContext(), [this, appInput](VLSwiperContextDelegate& d) { d.notifyInputPin(*this, appInput); });
  }
  // The same re-check as in inputPin, since notifyInputPin may have ended or moved the reading.
  if (isRunning() && currentAction_ == ProcessActionEMV) swiper->emv(swipeInfo_, callbackForCurrentAction());
}

// dealResult has no Encrypt case, so a successful encode stores nothing there and only moves the
// reading on.
void VLSwiperProcess::encrypt() { encoder()->encode(swipeInfo_, callbackForCurrentAction()); }

void VLSwiperProcess::calMac() {
  auto swiper = currentSwiper();
  // Missing card data is also reported as NotConnected, which ends the reading.
  if (!swiper || !swipeInfo_) return dealResult(VLSwiperResult::failResultWithCode(VLSwiperResultNotConnected));
  auto text = swipeInfo_->joinMac();
  VLLog("plainMac:%s", text.c_str());
  swiper->encryptMac(text, callbackForCurrentAction());
}

void VLSwiperProcess::genXML() {
  // Without card data the message is empty, yet the step still succeeds.
  std::string xml = swipeInfo_ ? UnionPayMessageMaker::generationMessageDataWithSwipeInfo(*swipeInfo_, transactionType_)
                               : std::string();
  // Synchronous: dealResult stores the text with setUpXML, and actionComplete then finishes the
  // reading with swipeInfo_.
  dealResult(VLSwiperResult::successResult(xml));
}

// --- results ------------------------------------------------------------------------------

void VLSwiperProcess::dealResult(VLSwiperResultRef result) {
  // Kept so that actionFailed can pass on the failing result.
  lastActionResult_ = result;
  if (result && result->isSuccess()) {
    auto swiper = currentSwiper();
    switch (currentAction_) {
      case ProcessActionSwipe: {
        // A successful swipe must carry a SwipeInfo object.
        auto info = result->objectValue<SwipeInfo>();
        if (!info) {
          // A reader that reports success without a card read nothing: offer a new swipe.
          lastActionResult_ = VLSwiperResult::failResult(std::string("no card data"));
          actionFailed(ProcessActionSwipe);
          return;
        }
        swipeInfo_ = info;
        if (swiper) {
          // The card data is stamped with the driver's current time and csn.
          swipeInfo_->setTime(swiper->time());
          swipeInfo_->setCsn(swiper->csn());
        }
        break;
      }
      case ProcessActionInputPIN:
        if (swipeInfo_) swipeInfo_->setEncPin(result->stringValue());
        break;
      case ProcessActionCalMAC:
        if (swipeInfo_) swipeInfo_->setMac(result->stringValue());
        break;
      case ProcessActionGenXML:
        if (swipeInfo_) swipeInfo_->setUpXML(result->stringValue());
        break;
      default:
        break;
    }
    actionComplete(currentAction_);
    return;
  }
  // Cancel and NotConnected end the reading at once. Any other failure, and a null result, goes to
  // actionFailed.
  if (result && (result->isCanceled() || result->code() == VLSwiperResultNotConnected)) {
    finishedWithResult(result);
    return;
  }
  actionFailed(currentAction_);
}

void VLSwiperProcess::actionFailed(uint64_t action) {
  // A failed swipe does not end the reading: delegates get notifyReSwipe, and the reading stays
  // running until reswipe or cancel. A failure at any other step ends it.
  if (action == ProcessActionSwipe) {
    notifyReswipe(lastActionResult_);
  } else {
    finishedWithResult(lastActionResult_);
  }
}

void VLSwiperProcess::notifyReswipe(VLSwiperResultRef result) {
  tell(swiperContext(), [this, &result](VLSwiperContextDelegate& d) { d.notifyReSwipe(*this, result); });
}

void VLSwiperProcess::actionComplete(uint64_t action) {
  nextAction_ = ProcessActionNone;
  if (action == ProcessActionGenXML) {
    // stopped_ is set so that continueProcess, if called later, does nothing.
    stopped_ = true;
    finishedWithResult(VLSwiperResult::successResult(swipeInfo_));
    return;
  }
  if (action == ProcessActionSwipe) {
    // processDidGetSwipeInfo is asked only after a swipe, never after the other steps.
    askDelegates([this](VLSwiperContextDelegate& d) { return d.processDidGetSwipeInfo(*this, swipeInfo_); });
  }
  // A pause here leaves nextAction_ at None, so continueProcess runs nextMove from the current
  // action.
  if (stopped_) {
    VLLog("stopped");
    return;
  }
  nextMove();
}

void VLSwiperProcess::nextMove() {
  auto swiper = currentSwiper();
  bool chip = swipeInfo_ && swipeInfo_->isICMode();
  bool pinInEMV = swiper && swiper->hasCapability(VLSwiperCapabilityPinInEMV);
  uint64_t next = ProcessActionNone;
  switch (currentAction_) {
    case ProcessActionNone: next = ProcessActionSwipe; break;
    // A chip card on a PinInEMV reader goes to the chip step; every other card goes to PIN.
    case ProcessActionSwipe: next = chip && pinInEMV ? ProcessActionEMV : ProcessActionInputPIN; break;
    case ProcessActionInputPIN:
      // swipeInfo_ is non-null whenever chip is true, and && stops early, so this dereference only
      // runs with card data.
      next = chip && !SwipeInfo::hasText(swipeInfo_->dcData()) ? ProcessActionEMV : ProcessActionEncrypt;
      break;
    case ProcessActionEMV: next = ProcessActionEncrypt; break;
    case ProcessActionEncrypt: next = ProcessActionCalMAC; break;
    case ProcessActionCalMAC: next = ProcessActionGenXML; break;
    default: break;
  }
  // A chip step that brought no PIN is followed by the PIN step.
  if (next == ProcessActionEncrypt && swipeInfo_ && !SwipeInfo::hasText(swipeInfo_->encPin()) &&
      !SwipeInfo::hasText(swipeInfo_->plainPin())) {
    next = ProcessActionInputPIN;
  }
  // Stored so that a paused reading resumes at this step.
  nextAction_ = next;
  continueBeforeAciton(next);
}

void VLSwiperProcess::continueBeforeAciton(uint64_t action) {
  // Each step gets a fresh pause decision. Only Encrypt, CalMAC and GenXML ask the delegates.
  stopped_ = false;
  switch (action) {
    case ProcessActionEncrypt:
      askDelegates([this](VLSwiperContextDelegate& d) { return d.processWillBeginEncrypt(*this, swipeInfo_); });
      break;
    case ProcessActionCalMAC:
      askDelegates([this](VLSwiperContextDelegate& d) { return d.processWillCalMac(*this, swipeInfo_); });
      break;
    case ProcessActionGenXML:
      askDelegates([this](VLSwiperContextDelegate& d) { return d.processWillGenXML(*this, swipeInfo_); });
      break;
    default:
      break;
  }
  // Paused: nextAction_ keeps the step for continueProcess.
  if (stopped_) {
    VLLog("stopped");
    return;
  }
  if (nextAction_ != ProcessActionNone) {
    beginAction(nextAction_);
  } else {
    nextMove();
  }
}

void VLSwiperProcess::continueProcess() {
  // Only a paused reading resumes: resuming a running action would start a second reader
  // operation beside it, and a finished reading has nothing left to run.
  if (!isRunning() || !stopped_) {
    VLLog("continueProcess ignored: nothing paused");
    return;
  }
  if (nextAction_ != ProcessActionNone) {
    beginAction(nextAction_);
  } else {
    nextMove();
  }
}

void VLSwiperProcess::finishedWithResult(VLSwiperResultRef result) {
  // Clearing the callback ends isRunning and makes every pending completion stale.
  actionCallBack_ = nullptr;
  // The reader is stopped before the delegates hear of the end, so that a delegate that
  // starts the next reading from processFinished is not stopped by this one.
  if (!result || !result->isSuccess()) {
    // The driver is stopped only on failure or on a null result.
    if (auto swiper = currentSwiper()) swiper->stopSwiper();
  }
  tell(swiperContext(), [this, &result](VLSwiperContextDelegate& d) { d.processFinished(*this, result); });
}

void VLSwiperProcess::cancel() {
  if (!isRunning()) return;
  auto result = VLSwiperResult::failResultWithCode(VLSwiperResultCanceled);
  // A paused reading ends directly. A running one goes through dealResult, which records the
  // cancel as lastActionResult_ and finishes there.
  if (stopped_) {
    finishedWithResult(result);
  } else {
    dealResult(result);
  }
}

void VLSwiperProcess::stop() {
  auto swiper = currentSwiper();
  // Only the driver's pending operation is stopped; the process state is left as it is.
  if (swiper && swiper->hasOperation()) swiper->stopSwiper();
}
