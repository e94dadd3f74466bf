/*
 * Runs the single app's lifecycle. Each transition in launch, enterBackground and enterForeground
 * sets the state first, then calls the delegate, then posts on the default notification center.
 */
#include "platform/ui/application.h"

#include "platform/foundation/notification_center.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/window.h"

namespace platform {

Application& Application::shared() {
  static Application app;
  return app;
}

bool Application::launch(std::shared_ptr<ApplicationDelegate> delegate, const Value& options) {
  delegate_ = std::move(delegate);
  // With no delegate the launch counts as successful; the state turns active whatever
  // didFinishLaunching returns.
  bool launched = delegate_ ? delegate_->didFinishLaunching(*this, options) : true;
  state_ = ApplicationState::active;
  if (delegate_) delegate_->didBecomeActive(*this);
  NotificationCenter::defaultCenter().post(kApplicationDidBecomeActive);
  return launched;
}

void Application::enterBackground() {
  if (state_ == ApplicationState::background) return;
  state_ = ApplicationState::background;
  if (delegate_) delegate_->didEnterBackground(*this);
  NotificationCenter::defaultCenter().post(kApplicationDidEnterBackground);
}

void Application::enterForeground() {
  // Only a backgrounded app comes forward, passing through inactive while willEnterForeground
  // runs.
  if (state_ != ApplicationState::background) return;
  state_ = ApplicationState::inactive;
  if (delegate_) delegate_->willEnterForeground(*this);
  NotificationCenter::defaultCenter().post(kApplicationWillEnterForeground);
  state_ = ApplicationState::active;
  if (delegate_) delegate_->didBecomeActive(*this);
  NotificationCenter::defaultCenter().post(kApplicationDidBecomeActive);
}

void Application::performShortcut(const ShortcutItem& item, std::function<void(bool)> completion) {
  // A null completion becomes a no-op so the delegate may always call it; with no delegate it gets
  // false.
  auto done = completion ? std::move(completion) : [](bool) {};
  if (delegate_) {
    delegate_->performActionForShortcutItem(*this, item, done);
  } else {
    done(false);
  }
}

void Application::reset() {
  // Returns to a fresh inactive state without calling the delegate or posting any notification.
  delegate_.reset();
  state_ = ApplicationState::inactive;
  shortcutItems_.reset();
  keyWindow_.reset();
  Keyboard::shared().reset();
  statusBarStyle_ = 0;
}

}  // namespace platform
