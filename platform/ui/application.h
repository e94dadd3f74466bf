#pragma once
// The application object: its delegate, its life-cycle events (launch, background,
// foreground), the home-screen shortcut items and the status-bar style.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/value.h"

namespace platform {

struct ShortcutItem {
  std::string type;
  std::string title;
  bool operator==(const ShortcutItem&) const = default;
};

class Application;
class Window;

class ApplicationDelegate {
 public:
  virtual ~ApplicationDelegate() = default;
  virtual bool didFinishLaunching(Application& app, const Value& options) { return true; }
  virtual void didEnterBackground(Application& app) {}
  virtual void willEnterForeground(Application& app) {}
  virtual void didBecomeActive(Application& app) {}
  // A home-screen shortcut was chosen; `completion` tells whether it was handled.
  virtual void performActionForShortcutItem(Application& app, const ShortcutItem& item,
                                            const std::function<void(bool)>& completion) {
    completion(false);
  }
};

enum class ApplicationState { active, inactive, background };

// Names of the life-cycle notifications posted on the default centre.
inline constexpr const char* kApplicationDidEnterBackground = "UIApplicationDidEnterBackgroundNotification";
inline constexpr const char* kApplicationWillEnterForeground = "UIApplicationWillEnterForegroundNotification";
inline constexpr const char* kApplicationDidBecomeActive = "UIApplicationDidBecomeActiveNotification";

class Application {
 public:
  static Application& shared();

  // Installs the delegate and launches: the delegate's didFinishLaunching runs on the
  // calling (main) thread, then the application becomes active.
  bool launch(std::shared_ptr<ApplicationDelegate> delegate, const Value& options = Value::object());
  std::shared_ptr<ApplicationDelegate> delegate() const { return delegate_; }

  ApplicationState state() const { return state_; }
  void enterBackground();
  void enterForeground();
  void performShortcut(const ShortcutItem& item, std::function<void(bool)> completion = {});

  // nullopt means no shortcut items at all.
  const std::optional<std::vector<ShortcutItem>>& shortcutItems() const { return shortcutItems_; }
  void setShortcutItems(std::optional<std::vector<ShortcutItem>> items) { shortcutItems_ = std::move(items); }

  // The window that shows the app and takes the keyboard (Window::makeKeyAndVisible).
  std::shared_ptr<Window> keyWindow() const { return keyWindow_; }
  void setKeyWindow(std::shared_ptr<Window> window) { keyWindow_ = std::move(window); }

  int statusBarStyle() const { return statusBarStyle_; }
  void setStatusBarStyle(int style) { statusBarStyle_ = style; }

  // Drops the delegate, the key window, the keyboard and every setting, as a new process
  // would start (tests).
  void reset();

 private:
  std::shared_ptr<ApplicationDelegate> delegate_;
  ApplicationState state_ = ApplicationState::inactive;
  std::optional<std::vector<ShortcutItem>> shortcutItems_;
  std::shared_ptr<Window> keyWindow_;
  int statusBarStyle_ = 0;
};

}  // namespace platform
