/*
 * Holds a window's root controller and its visibility. The root's view becomes the bottom subview,
 * and appearance transitions are sent only while the window is visible.
 */
#include "platform/ui/window.h"

#include "platform/ui/application.h"
#include "platform/ui/screen.h"
#include "platform/ui/view_controller.h"

namespace platform {

Window::Window() : View(Screen::main().bounds()) {}
Window::Window(Rect frame) : View(frame) {}
Window::~Window() = default;

void Window::setRootViewController(std::shared_ptr<ViewController> controller) {
  if (controller == root_) return;
  auto old = std::move(root_);
  if (old) {
    if (visible_) old->beginAppearanceTransition(false, false);
    // The old view is detached only if it still sits directly in this window.
    if (auto view = old->viewIfLoaded(); view && view->superview() == this) view->removeFromSuperview();
    if (visible_) old->endAppearanceTransition();
  }
  root_ = std::move(controller);
  if (!root_) return;
  auto view = root_->view();
  view->setFrame(bounds());
  // Index 0 keeps the root view beneath any other subviews of the window.
  insertSubview(view, 0);
  if (visible_) {
    root_->beginAppearanceTransition(true, false);
    root_->endAppearanceTransition();
  }
}

void Window::makeKeyAndVisible() {
  Application::shared().setKeyWindow(sharedAs<Window>());
  setHidden(false);
  // Key status and unhiding repeat on every call, but the root gets its appear transition only the
  // first time.
  if (visible_) return;
  visible_ = true;
  if (root_) {
    root_->beginAppearanceTransition(true, false);
    root_->endAppearanceTransition();
  }
}

bool Window::isKeyWindow() const { return Application::shared().keyWindow().get() == this; }

}  // namespace platform
