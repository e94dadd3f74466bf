#pragma once
// A navigation stack: screens pushed and popped under a navigation bar. The stack changes at
// once; the appearance calls of the screens that leave and arrive end with the transition.
#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/view_controller.h"

namespace platform {

class NavigationBar;
class NavigationController;

class NavigationControllerDelegate {
 public:
  virtual ~NavigationControllerDelegate() = default;
  virtual void willShowViewController(NavigationController& nav, ViewController& controller, bool animated) {}
  virtual void didShowViewController(NavigationController& nav, ViewController& controller, bool animated) {}
};

class NavigationController : public ViewController {
 public:
  NavigationController();
  explicit NavigationController(std::shared_ptr<ViewController> root);
  ~NavigationController() override;

  // Refused (with a warning) for a screen already in a container.
  void pushViewController(std::shared_ptr<ViewController> controller, bool animated);
  // The popped screen, or null when only the root is left.
  std::shared_ptr<ViewController> popViewController(bool animated);
  std::vector<ViewControllerRef> popToViewController(const ViewControllerRef& controller, bool animated);
  std::vector<ViewControllerRef> popToRootViewController(bool animated);
  void setViewControllers(std::vector<ViewControllerRef> controllers, bool animated = false);
  const std::vector<ViewControllerRef>& viewControllers() const { return childViewControllers(); }
  ViewControllerRef topViewController() const;
  // The screen presented over the stack, or else its top.
  ViewControllerRef visibleViewController() const;

  NavigationBar& navigationBar();
  bool isNavigationBarHidden() const { return barHidden_; }
  void setNavigationBarHidden(bool hidden, bool animated = false);

  std::shared_ptr<NavigationControllerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<NavigationControllerDelegate> d) { delegate_ = std::move(d); }

  // Lays the top screen out in the space below the bar (when it does not extend under it).
  void layoutTopView();

 protected:
  void loadView() override;
  std::vector<std::shared_ptr<ViewController>> childrenForAppearance() const override;

 private:
  void changeStack(std::vector<ViewControllerRef> stack, bool animated);
  void finishPendingTransition();
  void refreshBar();
  void installTopView();

  std::shared_ptr<NavigationBar> bar_;
  bool barHidden_ = false;
  std::weak_ptr<NavigationControllerDelegate> delegate_;
  std::function<void()> pendingFinish_;
  unsigned transitionSerial_ = 0;
  Size laidOutSize_;
};

}  // namespace platform
