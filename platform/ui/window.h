#pragma once
// A window: the root of a view tree, with the controller that fills it and the view that has
// the keyboard focus. The application keeps one key window.
#include <memory>

#include "platform/ui/view.h"

namespace platform {

class ViewController;

class Window : public View {
 public:
  // A window as big as the main screen.
  Window();
  explicit Window(Rect frame);
  ~Window() override;

  std::shared_ptr<ViewController> rootViewController() const { return root_; }
  // Puts the controller's view in the window; on a visible window the old root disappears
  // and the new one appears.
  void setRootViewController(std::shared_ptr<ViewController> controller);

  // Makes this the application's key window and shows it.
  void makeKeyAndVisible();
  bool isKeyWindow() const;
  bool isVisible() const { return visible_; }

  std::shared_ptr<View> firstResponder() const { return firstResponder_.lock(); }
  // True while focus moves from one view to another (the keyboard stays up).
  bool isHandingOffFocus() const { return handingOff_; }

 private:
  friend class View;
  std::shared_ptr<ViewController> root_;
  std::weak_ptr<View> firstResponder_;
  bool visible_ = false;
  bool handingOff_ = false;
};

}  // namespace platform
