/*
 * Holds one popup transition's controllers, container view and end-of-transition callback for the
 * animator. The animator asks for the frames to animate to, then calls completeTransition when it
 * is done, and the callback runs at most once.
 */
#include "app/widgets/popup/gu_transition_context.h"

#include "platform/ui/view.h"
#include "platform/ui/view_controller.h"

GUTransitionContext::GUTransitionContext(std::weak_ptr<platform::ViewController> from,
                                         std::weak_ptr<platform::ViewController> to,
                                         std::shared_ptr<platform::View> container, bool isPresentation,
                                         bool animated, Completion completion)
    : from_(std::move(from)),
      to_(std::move(to)),
      container_(std::move(container)),
      isPresentation_(isPresentation),
      animated_(animated),
      completion_(std::move(completion)) {}

platform::Rect GUTransitionContext::finalFrameForViewController(const platform::ViewController& controller) const {
  auto to = to_.lock();
  // Only during a presentation does the incoming controller take the container's bounds. Any other
  // controller keeps its view's frame, and one whose view is not loaded yields an empty rect.
  if (isPresentation_ && to.get() == &controller && container_) return container_->bounds();
  auto view = controller.viewIfLoaded();
  return view ? view->frame() : platform::Rect{};
}

void GUTransitionContext::completeTransition(bool finished) {
  if (completed_) return;
  completed_ = true;
  finished_ = finished;
  // The context stops holding the callback, and whatever it captures, before the call. The field
  // is then reset explicitly because a moved-from std::function is left in a valid but unspecified
  // state.
  auto completion = std::move(completion_);
  completion_ = nullptr;
  if (completion) completion(finished);
}
