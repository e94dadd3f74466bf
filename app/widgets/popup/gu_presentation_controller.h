#pragma once
// The presentation of a popup: a dimming view (black at alpha 0.4) over the presenting screen,
// beneath the popup, that fades in with the presentation and out with the dismissal.
#include <memory>

class GUTransitionContext;

namespace platform {
class View;
class ViewController;
}  // namespace platform

class GUPresentationController {
 public:
  GUPresentationController(const std::shared_ptr<platform::ViewController>& presented,
                           const std::shared_ptr<platform::ViewController>& presenting);

  std::shared_ptr<platform::ViewController> presentedViewController() const { return presented_.lock(); }
  std::shared_ptr<platform::ViewController> presentingViewController() const { return presenting_.lock(); }
  std::shared_ptr<platform::View> containerView() const { return container_.lock(); }
  std::shared_ptr<platform::View> dimmingView() const { return dimmingView_; }

  void presentationTransitionWillBegin(GUTransitionContext& context);
  // A presentation that did not complete takes its dimming view away again.
  void presentationTransitionDidEnd(bool completed);
  void dismissalTransitionWillBegin(GUTransitionContext& context);
  // The dimming view leaves with the popup.
  void dismissalTransitionDidEnd(bool completed);
  void containerViewWillLayoutSubviews();

 private:
  std::weak_ptr<platform::ViewController> presented_;
  std::weak_ptr<platform::ViewController> presenting_;
  std::weak_ptr<platform::View> container_;
  std::shared_ptr<platform::View> dimmingView_;
};
