#pragma once
// One presentation or dismissal of a popup as its animator sees it: the screen that goes, the
// screen that comes, the view that holds both, and the call that ends the transition.
#include <functional>
#include <memory>

#include "platform/foundation/geometry.h"

namespace platform {
class View;
class ViewController;
}  // namespace platform

class GUTransitionContext {
 public:
  using Completion = std::function<void(bool finished)>;

  GUTransitionContext(std::weak_ptr<platform::ViewController> from, std::weak_ptr<platform::ViewController> to,
                      std::shared_ptr<platform::View> container, bool isPresentation, bool animated,
                      Completion completion);

  std::shared_ptr<platform::ViewController> fromViewController() const { return from_.lock(); }
  std::shared_ptr<platform::ViewController> toViewController() const { return to_.lock(); }
  std::shared_ptr<platform::View> containerView() const { return container_; }
  bool isPresentation() const { return isPresentation_; }
  bool isAnimated() const { return animated_; }

  // The screen that comes in fills the container; the one that goes keeps its frame.
  platform::Rect finalFrameForViewController(const platform::ViewController& controller) const;

  // Ends the transition; later calls are ignored.
  void completeTransition(bool finished);
  bool isCompleted() const { return completed_; }
  bool finished() const { return finished_; }

 private:
  std::weak_ptr<platform::ViewController> from_;
  std::weak_ptr<platform::ViewController> to_;
  std::shared_ptr<platform::View> container_;
  bool isPresentation_;
  bool animated_;
  Completion completion_;
  bool completed_ = false;
  bool finished_ = false;
};
