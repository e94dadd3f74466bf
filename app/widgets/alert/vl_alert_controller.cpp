/*
 * Presents one screen's alerts, toasts, waiting overlay and progress overlay. Public calls may
 * come from any thread: the state callers read is kept under mutex_. View work reaches the main
 * thread through an async hop in showAlertWithData, synchronous main-queue dispatch for waiting
 * and removal, or onMainSoon. An alert goes from showAlertWithData, which records it as pending,
 * to doShowAlert, which builds the platform alert and its buttons, to presentAlert and tryPresent,
 * which retry each transition until the host is free; a tap clears pending through commandTapped
 * or alertView and then performs the named method on the target.
 */
#include "app/widgets/alert/vl_alert_controller.h"

#include <cstdlib>

#include "app/core/util/log_manager.h"
#include "app/widgets/alert/alert_data.h"
#include "app/widgets/alert/vl_alert_progress_view.h"
#include "app/widgets/alert/vl_waitting_view.h"
#include "app/widgets/base/vl_base_view_controller.h"
#include "platform/foundation/device.h"
#include "platform/foundation/dispatch_queue.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/alert_controller.h"
#include "platform/ui/animation.h"
#include "platform/ui/tab_bar_controller.h"
#include "platform/ui/view.h"

namespace {

// How often a queued alert looks again for its screen to be free (each wait is one
// transition long).
constexpr int kMaxAttempts = 40;

// Runs the work inline when already on the main thread, otherwise queues it asynchronously on the
// main queue, so unlike DispatchQueue::main().sync it never blocks the caller.
void onMainSoon(std::function<void()> work) {
  if (platform::RunLoop::isMainThread()) {
    work();
  } else {
    platform::DispatchQueue::main().async(std::move(work));
  }
}

}  // namespace

VLAlertController::VLAlertController(std::weak_ptr<platform::ViewController> container)
    : container_(std::move(container)) {}

VLAlertController::~VLAlertController() = default;

std::shared_ptr<VLAlertController> VLAlertController::initWithViewController(
    const std::shared_ptr<platform::ViewController>& vc) {
  // make_shared matters here: the methods use weak_from_this(), which is empty unless a shared_ptr
  // owns the object, and then every delayed callback would do nothing.
  return std::make_shared<VLAlertController>(vc);
}

std::shared_ptr<VLAlertController> VLAlertController::alertWithStageController(
    const std::shared_ptr<platform::ViewController>& vc) {
  return initWithViewController(vc);
}

double VLAlertController::systemVersion() { return platform::Device::systemVersionNumber(); }

// Must-operate blocks only while its data is still pending_; commandTapped and alertView clear
// pending_, and that lifts the block.
bool VLAlertController::isBlocked() const {
  std::lock_guard lock(mutex_);
  return pending_ && pending_->isMustOperate();
}

std::shared_ptr<AlertData> VLAlertController::mAlertData() const {
  std::lock_guard lock(mutex_);
  return pending_;
}

std::shared_ptr<platform::AlertController> VLAlertController::mAlertController() const {
  std::lock_guard lock(mutex_);
  return alertController_;
}

std::shared_ptr<platform::AlertController> VLAlertController::mAlertView() const {
  std::lock_guard lock(mutex_);
  return alertView_;
}

std::shared_ptr<VLWaittingView> VLAlertController::waittingView() const {
  std::lock_guard lock(mutex_);
  return waiting_;
}

std::shared_ptr<VLAlertProgressView> VLAlertController::progressView() const {
  std::lock_guard lock(mutex_);
  return progress_;
}

// --- Alerts ----------------------------------------------------------------------------------

void VLAlertController::showAlertWithData(std::shared_ptr<AlertData> data) {
  if (!data) return;
  {
    std::lock_guard lock(mutex_);
    // The must-operate check happens before pending_ is replaced, so the blocking alert stays the
    // pending one.
    if (pending_ && pending_->isMustOperate()) return;
    // pending_ is set on the calling thread before any view work, so isBlocked and mAlertData see
    // the new alert while the main-thread hop is still queued.
    pending_ = data;
  }
  if (platform::RunLoop::isMainThread()) {
    doShowAlert(data);
    return;
  }
  std::weak_ptr<VLAlertController> weak = weak_from_this();
  // The block holds the data strongly but the presenter weakly: if the presenter is gone by the
  // time the main queue runs it, nothing shows.
  platform::DispatchQueue::main().async([weak, data] {
    if (auto self = weak.lock()) self->doShowAlert(data);
  });
}

void VLAlertController::showAlert(const std::string& title, const std::string& msg) {
  if (isBlocked()) return;
  showAlertWithData(AlertData::initAlertData(title, msg));
}

void VLAlertController::showAlert(const std::string& message) { showAlert("提示", message); }

void VLAlertController::showToast(const std::string& message) {
  if (isBlocked()) return;
  // An empty title is what makes a toast; from version 8 doShowAlert replaces it with "提示", and
  // below that the alert shows untitled.
  showAlertWithData(AlertData::initAlertData("", message));
}

void VLAlertController::doShowAlert(const std::shared_ptr<AlertData>& data) {
  // This presenter's alert and waiting overlay are cleared first, so the new alert replaces the
  // old one.
  removeAlert();
  removeWaiting();
  std::weak_ptr<VLAlertController> weak = weak_from_this();
  const auto& commands = data->alertCommandArray();
  if (systemVersion() >= 8) {
    // The title is written into the data itself, so a later mAlertData read sees "提示" too.
    if (data->title().empty()) data->setTitle("提示");
    auto alert = platform::AlertController::create(data->title(), data->message());
    for (const auto& command : commands) {
      alert->addAction(std::make_shared<platform::AlertAction>(
          command.title(), platform::AlertActionStyle::defaultStyle,
          [weak, data, func = command.func()](platform::AlertAction&) {
            if (auto self = weak.lock()) self->commandTapped(data, func);
          }));
    }
    // The default button handles nothing: the pending data stays.
    if (commands.empty()) alert->addAction(std::make_shared<platform::AlertAction>("确定", platform::AlertActionStyle::defaultStyle));
    {
      std::lock_guard lock(mutex_);
      alertController_ = alert;
    }
    // With the container gone, the alert is kept in alertController_ but never presented.
    if (auto container = container_.lock()) presentAlert(alert, container);
    return;
  }
  // Below version 8 the alert shows over whatever is on top, with the title as given.
  std::optional<std::string> title;
  if (!data->title().empty()) title = data->title();
  auto alert = platform::AlertController::create(title, data->message());
  // Without commands one "确定" button is made; its index 0 reaches alertView, which returns at once
  // because the data has no commands, so pending_ stays.
  const std::size_t buttons = commands.empty() ? 1 : commands.size();
  for (std::size_t i = 0; i < buttons; ++i) {
    alert->addAction(std::make_shared<platform::AlertAction>(
        commands.empty() ? std::string("确定") : commands[i].title(), platform::AlertActionStyle::defaultStyle,
        [weak, i](platform::AlertAction&) {
          if (auto self = weak.lock()) self->alertView(i);
        }));
  }
  {
    std::lock_guard lock(mutex_);
    alertView_ = alert;
  }
  // An alert on top is about to make way for this one: show it from the screen beneath.
  auto top = VLBaseViewController::topViewControllerWithViewController(nullptr);
  // Walks up past alerts to the screen that presented them: with alert A on top, presented by
  // screen S, the new alert goes to S and tryPresent dismisses A first.
  while (std::dynamic_pointer_cast<platform::AlertController>(top) && top->presentingViewController()) {
    top = top->presentingViewController();
  }
  if (top) presentAlert(alert, top);
}

void VLAlertController::commandTapped(const std::shared_ptr<AlertData>& data, const std::string& func) {
  // The alert is answered before its method runs, so that the method may show the next alert
  // (even after a must-operate one) and that alert's buttons keep their target.
  {
    std::lock_guard lock(mutex_);
    // pending_ is cleared only if it is still this data, so a tap on an older alert cannot drop a
    // newer pending one.
    if (pending_ == data) pending_.reset();
  }
  auto target = data->mTarget();
  // If the weak target is gone or lacks the named method (an empty name included), the tap only
  // answers the alert.
  if (target && target->respondsToSelector(func)) target->performSelector(func);
}

void VLAlertController::alertView(std::size_t index) {
  std::shared_ptr<platform::Object> target;
  std::string func;
  {
    std::lock_guard lock(mutex_);
    if (!pending_ || pending_->alertCommandArray().empty()) return;
    target = pending_->mTarget();
    // An index out of range or a vanished target returns with pending_ kept.
    if (!target || index >= pending_->alertCommandArray().size()) return;
    func = pending_->alertCommandArray()[index].func();
    // pending_ is cleared under the lock and the method runs after the lock is released, so the
    // method may show the next alert.
    pending_.reset();
  }
  if (target->respondsToSelector(func)) target->performSelector(func);
}

void VLAlertController::removeAlert() {
  // While a must-operate alert is pending, its view stays up and the progress overlay stays too.
  if (isBlocked()) return;
  std::weak_ptr<VLAlertController> weak = weak_from_this();
  // The alerts are detached synchronously before removeAlert returns; the progress removal that
  // follows may be deferred when the call comes from another thread.
  platform::DispatchQueue::main().sync([this] { doRemoveAlert(); });
  onMainSoon([weak] {
    if (auto self = weak.lock()) self->removeProgressOverlay();
  });
}

void VLAlertController::doRemoveAlert() {
  std::shared_ptr<platform::AlertController> alert;
  std::shared_ptr<platform::AlertController> alertView;
  {
    std::lock_guard lock(mutex_);
    // Members are moved out under the lock and dismissed after it is released, because the
    // dismissal callbacks re-enter tryPresent.
    alert = std::move(alertController_);
    alertView = std::move(alertView_);
    alertController_.reset();
    alertView_.reset();
  }
  if (alert) dismissAlert(alert, 0);
  if (alertView) dismissAlert(alertView, 0);
}

void VLAlertController::dismissAlert(const std::shared_ptr<platform::AlertController>& alert, int attempt) {
  // An alert still waiting for its turn was never shown: dropping wanted_ cancels its presentation
  // instead of dismissing it.
  if (wanted_ == alert) {
    wanted_.reset();
    return;
  }
  // Answered already (or never shown): nothing to take away.
  if (!alert->presentingViewController() || alert->isBeingDismissed()) return;
  std::weak_ptr<VLAlertController> weak = weak_from_this();
  // An alert in mid-presentation cannot be dismissed yet: this retries one transition later, up to
  // kMaxAttempts times, and after that leaves the alert up.
  if (alert->isBeingPresented()) {
    if (attempt < kMaxAttempts) {
      platform::UIAnimation::after(platform::kTransitionSeconds, [weak, alert, attempt] {
        if (auto self = weak.lock()) self->dismissAlert(alert, attempt + 1);
      });
    }
    return;
  }
  // Once the alert is gone, tryPresent gives a queued alert its turn.
  alert->dismiss(true, [weak] {
    if (auto self = weak.lock()) self->tryPresent(0);
  });
}

void VLAlertController::presentAlert(const std::shared_ptr<platform::AlertController>& alert,
                                     const std::shared_ptr<platform::ViewController>& host) {
  // A newer call overwrites wanted_, so only the latest alert waits and an older queued one is
  // dropped.
  wanted_ = alert;
  wantedHost_ = host;
  tryPresent(0);
}

// On each attempt it checks whether the host is gone, the alert is already shown, the host is
// free, another alert is up or another screen is presented; otherwise it waits one transition.
void VLAlertController::tryPresent(int attempt) {
  auto alert = wanted_;
  if (!alert) return;
  auto host = wantedHost_.lock();
  if (!host) {
    wanted_.reset();
    return;
  }
  std::weak_ptr<VLAlertController> weak = weak_from_this();
  auto presented = host->presentedViewController();
  if (presented == alert) {
    wanted_.reset();
    return;
  }
  // Presents only when the host has nothing presented and is not in a transition.
  if (!presented && !host->isInPresentationTransition()) {
    wanted_.reset();
    host->present(alert, true);
    return;
  }
  if (auto other = std::dynamic_pointer_cast<platform::AlertController>(presented)) {
    // An alert is still up: the new one replaces it once it has gone.
    if (!other->isBeingPresented() && !other->isBeingDismissed() && !host->isInPresentationTransition()) {
      // The other alert, ours or not, is dismissed, and trying starts again from attempt 0 once it
      // has gone.
      other->dismiss(true, [weak] {
        if (auto self = weak.lock()) self->tryPresent(0);
      });
      return;
    }
  } else if (presented) {
    // A non-alert screen on the host is never dismissed; the new alert is logged and dropped
    // instead.
    VLLog("the screen presents another screen; the alert \"%s\" is not shown",
          alert->message().value_or("").c_str());
    wanted_.reset();
    return;
  }
  // After kMaxAttempts waits, forty transitions in all, the alert is given up.
  if (attempt >= kMaxAttempts) {
    wanted_.reset();
    return;
  }
  platform::UIAnimation::after(platform::kTransitionSeconds, [weak, attempt] {
    if (auto self = weak.lock()) self->tryPresent(attempt + 1);
  });
}

// --- Waiting and progress -----------------------------------------------------------------------

void VLAlertController::showWaiting(const std::string& message) {
  // The previous waiting overlay goes first, so at most one belongs to the presenter.
  removeWaiting();
  // Capturing message by reference holds because sync returns only after the block has run.
  platform::DispatchQueue::main().sync([this, &message] { doShowWating(message); });
}

void VLAlertController::doShowWating(const std::string& message) {
  auto view = VLWaittingView::initWithMsg(message);
  {
    std::lock_guard lock(mutex_);
    waiting_ = view;
  }
  view->showView();
}

void VLAlertController::removeWaiting() {
  platform::DispatchQueue::main().sync([this] { doRemoveWaiting(); });
}

void VLAlertController::doRemoveWaiting() {
  std::shared_ptr<VLWaittingView> waiting;
  {
    std::lock_guard lock(mutex_);
    waiting = std::move(waiting_);
    waiting_.reset();
  }
  if (waiting) {
    // Touches are enabled again on the container and its tab bar before the overlay goes; views
    // not yet loaded are left alone.
    if (auto container = container_.lock()) {
      if (auto* tabs = container->tabBarController()) {
        if (auto view = tabs->viewIfLoaded()) view->setUserInteractionEnabled(true);
      }
      if (auto view = container->viewIfLoaded()) view->setUserInteractionEnabled(true);
    }
    waiting->removeView();
  }
  // The progress overlay is removed as well, even when no waiting overlay was held.
  removeProgressOverlay();
}

void VLAlertController::removeProgressOverlay() {
  std::shared_ptr<VLAlertProgressView> progress;
  {
    std::lock_guard lock(mutex_);
    progress = std::move(progress_);
    progress_.reset();
  }
  if (progress) progress->removeFromSuperview();
}

void VLAlertController::showProgress(const std::string& title, unsigned steps) {
  if (isBlocked()) return;
  std::weak_ptr<VLAlertController> weak = weak_from_this();
  // The view is built on the main thread, and title and steps are copied into the block.
  onMainSoon([weak, title, steps] {
    auto self = weak.lock();
    if (!self) return;
    auto view = VLAlertProgressView::initProgressViewWithTitle(title, steps);
    std::shared_ptr<VLAlertProgressView> previous;
    {
      std::lock_guard lock(self->mutex_);
      // The swap happens under the lock, and the old overlay is removed outside it.
      previous = std::move(self->progress_);
      self->progress_ = view;
    }
    // Only the newer overlay stays.
    if (previous) previous->removeFromSuperview();
  });
}
