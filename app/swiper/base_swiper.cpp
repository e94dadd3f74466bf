/*
 * Runs a reader driver's operations one at a time. schedule waits out the hold-off gate. Then
 * accept, on wrapperQueue, checks the driver, records a Pending entry under a fresh id and arms
 * its time-out, and the body or stored vendor call runs on swiperQueue. Every end path goes
 * through takePending: the body's result, a late answer, the time-out, a cancel or a lost reader.
 * Whichever comes first takes the completion, and the rest find nothing or another id and are
 * dropped. Completions are posted to the main queue through deliver, and one mutex guards the
 * mutable fields but is released before observers, completions or the context run.
 */
#include "app/swiper/base_swiper.h"

#include <algorithm>
#include <condition_variable>

#include "app/core/util/log_manager.h"
#include "app/core/util/utility.h"
#include "app/swiper/swiper_context.h"
#include "platform/foundation/dispatch_queue.h"

// The one running operation. It exists from accept until the first end path takes it, and its id
// lets late time-outs and answers tell whether they still belong to it.
struct VLBaseSwiper::Pending {
  VLOperationId id = 0;
  VLSwiperCompletion complete;
  platform::CancellableRef timer;
  // A copy of the vendor call, kept so that resendOperation can run it again; retainInvocation may
  // replace it.
  std::optional<VLSwiperInvocation> invocation;  // lastInvocation
};

namespace {

// Posts to the main queue even when already called there, so a completion never runs inside the
// caller's stack; a null completion is skipped.
void deliver(const VLSwiperCompletion& complete, VLSwiperResultRef result) {
  if (!complete) return;
  platform::onMain([complete, result = std::move(result)] { complete(result); });
}

// Log text only: the result's string value when it has one, otherwise whether any value is set at
// all.
std::string describe(const VLSwiperResultRef& result) {
  if (!result) return "(no result)";
  if (auto text = result->stringValue()) return *text;
  return result->value().has_value() ? "<object>" : "(null)";
}

}  // namespace

// The driver's name comes from the definition's "deviceId" only when that is a string; otherwise
// it stays empty until setName.
VLBaseSwiper::VLBaseSwiper(std::string className, platform::Value config)
    : className_(std::move(className)), swipeConfig_(std::move(config)) {
  if (swipeConfig_.is_object()) {
    auto it = swipeConfig_.find("deviceId");
    if (it != swipeConfig_.end() && it->is_string()) name_ = it->get<std::string>();
  }
  // initSetupGCD
  swiperQueue_ = platform::DispatchQueue::create(className_);
  wrapperQueue_ = platform::DispatchQueue::create(className_ + "Wrapper");
}

// Cancels a still-armed time-out; the timer's callback holds only a weak reference, so it could
// not reach a destroyed driver anyway.
VLBaseSwiper::~VLBaseSwiper() {
  std::lock_guard lock(mutex_);
  if (pending_ && pending_->timer) pending_->timer->cancel();
}

// --- fields -------------------------------------------------------------------------------

bool VLBaseSwiper::batteryLow() const {
  std::lock_guard lock(mutex_);
  return batteryLow_;
}

void VLBaseSwiper::setBatteryLow(bool low) {
  // Observers are copied under the lock and called after it is released, on the caller's thread,
  // so an observer may add or remove observations without deadlocking.
  std::vector<std::function<void(bool)>> observers;
  {
    std::lock_guard lock(mutex_);
    batteryLow_ = low;
    for (auto& [id, observer] : batteryObservers_) observers.push_back(observer);
  }
  for (auto& observer : observers) observer(low);
}

VLBaseSwiper::ObservationId VLBaseSwiper::observeBatteryLow(std::function<void(bool)> observer) {
  std::lock_guard lock(mutex_);
  // Ids start at 1 and only grow, so a removed id is never handed out again.
  auto id = nextObservation_++;
  batteryObservers_.emplace_back(id, std::move(observer));
  return id;
}

void VLBaseSwiper::removeBatteryLowObservation(ObservationId id) {
  std::lock_guard lock(mutex_);
  // An unknown or already removed id removes nothing.
  std::erase_if(batteryObservers_, [id](const auto& entry) { return entry.first == id; });
}

std::shared_ptr<VLSwiperConnectObserver> VLBaseSwiper::connectObserver() const {
  std::lock_guard lock(mutex_);
  return connectObserver_.lock();
}

void VLBaseSwiper::setConnectObserver(std::weak_ptr<VLSwiperConnectObserver> observer) {
  std::lock_guard lock(mutex_);
  connectObserver_ = std::move(observer);
}

std::string VLBaseSwiper::csn() const {
  std::lock_guard lock(mutex_);
  return csn_;
}

void VLBaseSwiper::setCsn(std::string csn) {
  std::lock_guard lock(mutex_);
  csn_ = std::move(csn);
}

std::shared_ptr<VLSwiperContext> VLBaseSwiper::context() const {
  std::lock_guard lock(mutex_);
  return context_.lock();
}

void VLBaseSwiper::setContext(std::weak_ptr<VLSwiperContext> context) {
  std::lock_guard lock(mutex_);
  context_ = std::move(context);
}

std::string VLBaseSwiper::name() const {
  std::lock_guard lock(mutex_);
  return name_;
}

void VLBaseSwiper::setName(std::string name) {
  std::lock_guard lock(mutex_);
  name_ = std::move(name);
}

std::string VLBaseSwiper::time() const {
  std::lock_guard lock(mutex_);
  return time_;
}

std::string VLBaseSwiper::factor() const {
  std::lock_guard lock(mutex_);
  return factor_;
}

std::optional<platform::Clock::time_point> VLBaseSwiper::delayDate() const {
  std::lock_guard lock(mutex_);
  return delayDate_;
}

// --- factor -------------------------------------------------------------------------------

std::string VLBaseSwiper::getNowDateTime() { return Utility::getNowDateTime(); }

// Time and factor are set together under one lock, so a reader never sees a factor built from a
// different time; the factor is the time with "80" appended.
std::string VLBaseSwiper::resetFactor() {
  auto now = getNowDateTime();
  std::lock_guard lock(mutex_);
  time_ = now;
  factor_ = now + "80";
  return factor_;
}

// --- scheduling ---------------------------------------------------------------------------

void VLBaseSwiper::doOperation(VLSwiperOperation body, VLSwiperCompletion complete) {
  // The plain body ignores the id it is given; wrapping it lets every form share one scheduling
  // path.
  doOperation(VLSwiperIdentifiedOperation([body = std::move(body)](VLOperationId) { return body(); }),
              std::move(complete));
}

void VLBaseSwiper::doOperation(VLSwiperIdentifiedOperation body, VLSwiperCompletion complete) {
  // With no limit given, the first time-out is the 60 s default.
  schedule(std::move(body), std::nullopt, kDefaultTimeout, TimeoutKind::atLeastDefault, std::move(complete));
}

void VLBaseSwiper::doOperation(VLSwiperOperation body, uint64_t limitTime, VLSwiperCompletion complete) {
  doOperation(VLSwiperIdentifiedOperation([body = std::move(body)](VLOperationId) { return body(); }),
              limitTime, std::move(complete));
}

void VLBaseSwiper::doOperation(VLSwiperIdentifiedOperation body, uint64_t limitTime, VLSwiperCompletion complete) {
  // An explicit limit is used exactly, so a limit of 10 gives a 10 s time-out, shorter than the
  // default.
  schedule(std::move(body), std::nullopt, static_cast<double>(limitTime), TimeoutKind::exact, std::move(complete));
}

void VLBaseSwiper::beginSwiperOperation(VLSwiperInvocation invocation, double timeout, VLSwiperCompletion complete) {
  schedule(nullptr, std::move(invocation), timeout, TimeoutKind::exact, std::move(complete));
}

void VLBaseSwiper::retainInvocation(VLSwiperInvocation invocation) {
  std::lock_guard lock(mutex_);
  if (pending_) pending_->invocation = std::move(invocation);
}

void VLBaseSwiper::schedule(VLSwiperIdentifiedOperation body, std::optional<VLSwiperInvocation> invocation,
                            double seconds, TimeoutKind kind, VLSwiperCompletion complete) {
  // The wait is fixed at the call: a gate set later does not hold back an operation already waiting.
  platform::Clock::duration wait{0};
  {
    std::lock_guard lock(mutex_);
    auto now = platform::Clock::now();
    // Only a gate still in the future counts. A gate 1.5 s ahead gives a 1.5 s wait; one already
    // passed gives zero, and the task is queued at once.
    if (delayDate_ && *delayDate_ > now) wait = *delayDate_ - now;
  }
  auto task = [weak = weak_from_this(), body = std::move(body), invocation = std::move(invocation), seconds, kind,
               complete = std::move(complete)]() mutable {
    // A driver destroyed while the task waited answers code 8 rather than leaving the caller
    // without an end.
    auto self = weak.lock();
    if (!self) {
      deliver(complete, VLSwiperResult::failResultWithCode(VLSwiperResultNotConnected));
      return;
    }
    self->accept(std::move(body), std::move(invocation), seconds, kind, std::move(complete));
  };
  if (wait > platform::Clock::duration::zero()) {
    wrapperQueue_->after(wait, std::move(task));
  } else {
    wrapperQueue_->async(std::move(task));
  }
}

// Runs on wrapperQueue, so operations of one driver are accepted one at a time.
void VLBaseSwiper::accept(VLSwiperIdentifiedOperation body, std::optional<VLSwiperInvocation> invocation,
                          double seconds, TimeoutKind kind, VLSwiperCompletion complete) {
  // Refusals end before any id is taken, so they never disturb the operation already pending.
  int check = checkSwiperOperation();
  if (check != 0) {
    VLLog("operation refused: %d", check);
    deliver(complete, VLSwiperResult::failResultWithCode(check));
    return;
  }
  VLOperationId id;
  {
    std::lock_guard lock(mutex_);
    // Ids only grow, so an id held by a late callback never matches a newer operation.
    id = ++lastOperationId_;
    pending_ = std::make_unique<Pending>();
    pending_->id = id;
    pending_->complete = std::move(complete);
    // Copied, not moved, because the invocation is still needed below to run on swiperQueue.
    pending_->invocation = invocation;
  }
  // atLeastDefault raises a shorter value to 60 s; exact keeps it, so beginSwiperOperation with 5
  // times out after 5 s.
  double first = kind == TimeoutKind::atLeastDefault ? std::max(seconds, kDefaultTimeout) : seconds;
  // The timer is armed before the body is queued, so even a body whose answer never arrives is
  // ended by the time-out.
  armTimer(id, platform::seconds(first));

  swiperQueue_->async([weak = weak_from_this(), id, body = std::move(body), invocation = std::move(invocation)] {
    auto self = weak.lock();
    // An operation stopped or ended before its body got its turn does not start the reader.
    if (!self || self->pendingOperation() != id) return;
    // A vendor call answers only through operationFinishedWithResult, so nothing is finished here.
    if (invocation) {
      VLLog("invocation %s", invocation->name.c_str());
      if (invocation->call) invocation->call(id);
      return;
    }
    // A null result means the answer comes later; the pending entry and its timer stay in place.
    auto result = body ? body(id) : nullptr;
    if (!result) return;
    VLLog("resultCode111:%d value:%s", result->code(), describe(result).c_str());
    // A body result ends only its own id and skips the context's message mapping that driver
    // answers get.
    self->finish(std::move(result), id, false);
  });
}

// The timer is created before the lock is taken. If the operation ended in the meantime, the new
// timer is cancelled at once, and a re-arm cancels the timer it replaces, so at most one timer
// stays live per pending operation.
void VLBaseSwiper::armTimer(VLOperationId id, platform::Clock::duration after) {
  auto timer = wrapperQueue_->after(after, [weak = weak_from_this(), id] {
    if (auto self = weak.lock()) self->timeoutFired(id);
  });
  std::lock_guard lock(mutex_);
  if (pending_ && pending_->id == id) {
    if (pending_->timer) pending_->timer->cancel();
    pending_->timer = std::move(timer);
  } else {
    timer->cancel();
  }
}

void VLBaseSwiper::startTimer(double seconds) {
  // Acts only on the pending operation and does nothing when none is pending. For example,
  // startTimer(30) waits 60 s, while startSwiperWrapperThreadTimer(30) waits 30 s.
  if (auto id = pendingOperation()) armTimer(*id, platform::seconds(std::max(seconds, kDefaultTimeout)));
}

void VLBaseSwiper::startSwiperWrapperThreadTimer(double seconds) {
  if (auto id = pendingOperation()) armTimer(*id, platform::seconds(seconds));
}

void VLBaseSwiper::timeoutFired(VLOperationId id) {
  // A timer whose operation has already ended or been replaced does nothing.
  if (pendingOperation() != id) return;
  VLLog("operationTimeout");
  finishAndStop(VLSwiperResult::failResultWithCode(VLSwiperResultTimeout), id);
}

// --- ending -------------------------------------------------------------------------------

bool VLBaseSwiper::takePending(std::optional<VLOperationId> id, VLSwiperCompletion& complete) {
  std::lock_guard lock(mutex_);
  // With an id, only that exact operation is taken; without one, whichever is pending. Cancelling
  // the timer here keeps it from firing for an ended operation.
  if (!pending_ || (id && pending_->id != *id)) return false;
  if (pending_->timer) pending_->timer->cancel();
  complete = std::move(pending_->complete);
  pending_.reset();
  return true;
}

bool VLBaseSwiper::finish(VLSwiperResultRef result, std::optional<VLOperationId> id, bool applyMapping) {
  VLSwiperCompletion complete;
  if (!takePending(id, complete)) {
    VLLog("result dropped: no operation pending");
    return false;
  }
  // applyMapping lets the context adjust the result's message before delivery; a null result is
  // delivered unmapped.
  if (applyMapping && result) {
    if (auto ctx = context()) ctx->swiperResultMsgMatch(result);
  }
  deliver(complete, std::move(result));
  return true;
}

bool VLBaseSwiper::finishAndStop(VLSwiperResultRef result, std::optional<VLOperationId> id) {
  VLSwiperCompletion complete;
  if (!takePending(id, complete)) return false;
  // Here every result is mapped, including time-outs and cancels, whereas in finish the caller
  // decides.
  if (auto ctx = context()) ctx->swiperResultMsgMatch(result);
  // The reader is stopped and the hold-off set before anyone hears of the end, so that an
  // operation started in reaction to it already waits for the reader to settle.
  stopSwiper();
  deliver(complete, std::move(result));
  return true;
}

void VLBaseSwiper::operationFinishedWithResult(VLSwiperResultRef result) {
  VLLog("resultCode:%d value:%s\n", result ? result->code() : 0, describe(result).c_str());
  finish(std::move(result), std::nullopt, true);
}

bool VLBaseSwiper::operationFinishedWithResult(VLSwiperResultRef result, VLOperationId id) {
  VLLog("resultCode:%d value:%s\n", result ? result->code() : 0, describe(result).c_str());
  return finish(std::move(result), id, true);
}

void VLBaseSwiper::clear() {
  std::lock_guard lock(mutex_);
  if (!pending_) return;
  if (pending_->timer) pending_->timer->cancel();
  pending_.reset();
}

int VLBaseSwiper::checkSwiperOperation() {
  // With csn empty, the link is not checked. With a serial known, deviceAvailable must hold, and
  // the base isConnected returns false, so only a subclass override lets such an operation pass.
  if (!csn().empty() && !deviceAvailable()) return VLSwiperResultNotConnected;
  return hasOperation() ? VLSwiperResultBusy : 0;
}

void VLBaseSwiper::cancelOperation() {
  // Even when nothing was pending, the reader is still stopped and the hold-off set.
  if (!finishAndStop(VLSwiperResult::failResultWithCode(VLSwiperResultCanceled), std::nullopt)) stopSwiper();
}

bool VLBaseSwiper::cancelOperation(VLOperationId id) {
  return finishAndStop(VLSwiperResult::failResultWithCode(VLSwiperResultCanceled), id);
}

void VLBaseSwiper::stopSwiper() {
  // clear() finds nothing when finishAndStop has already taken the operation; the gate is set
  // either way.
  clear();
  delay(kStopHoldOff);
}

bool VLBaseSwiper::hasOperation() const {
  std::lock_guard lock(mutex_);
  return pending_ != nullptr;
}

std::optional<VLOperationId> VLBaseSwiper::pendingOperation() const {
  std::lock_guard lock(mutex_);
  if (!pending_) return std::nullopt;
  return pending_->id;
}

void VLBaseSwiper::disconnect() { setCsn({}); }

void VLBaseSwiper::disconnected() {
  setCsn({});
  // Mapped like any driver answer; with nothing pending, only csn is forgotten.
  finish(VLSwiperResult::failResultWithCode(VLSwiperResultNotConnected), std::nullopt, true);
}

void VLBaseSwiper::delay(double seconds) {
  VLLog("delay:%f", seconds);
  std::lock_guard lock(mutex_);
  auto now = platform::Clock::now();
  auto span = platform::seconds(seconds);
  // Never shortens the gate. With 3 s left, delay(2.22) changes nothing; with 1 s left, it moves
  // the gate to now + 2.22 s.
  if (delayDate_ && *delayDate_ - now >= span) return;
  delayDate_ = now + span;
}

bool VLBaseSwiper::deviceAvailable() { return isConnected() && !csn().empty(); }

void VLBaseSwiper::resendOperation() {
  VLLog("resendOperation");
  std::optional<VLSwiperInvocation> invocation;
  VLOperationId id = 0;
  {
    std::lock_guard lock(mutex_);
    if (pending_) {
      invocation = pending_->invocation;
      id = pending_->id;
    }
  }
  // Read under the lock and called outside it. With nothing pending, or an operation that stored
  // no vendor call, there is nothing to resend.
  if (!invocation || !invocation->call) return;
  // The stored id goes with the call, so its answer can name the same operation.
  swiperQueue_->async([call = invocation->call, id] { call(id); });
}

void VLBaseSwiper::sleep(double seconds) {
  // Blocks a wrapperQueue thread for the whole span, so accept and time-out tasks queued behind it
  // on that queue run only afterwards.
  wrapperQueue_->async([seconds] {
    std::mutex mutex;
    std::condition_variable_any wake;
    std::unique_lock lock(mutex);
    auto deadline = platform::Clock::now() + platform::seconds(seconds);
    while (platform::Clock::now() < deadline) platform::Clock::waitUntil(wake, lock, deadline);
  });
}
