/*
 * Runs one popup transition against a GUTransitionContext. Presenting, it adds the popup's view to
 * the container and fades it in; dismissing, it fades the outgoing view out and takes it from its
 * superview. In both cases the context's completeTransition is called from the animation's
 * completion, with its finished flag.
 */
#include "app/widgets/popup/gu_popup_animation_controller.h"

#include <cstdlib>

#include "app/widgets/popup/gu_transition_context.h"
#include "platform/foundation/device.h"
#include "platform/ui/animation.h"
#include "platform/ui/view.h"
#include "platform/ui/view_controller.h"

namespace {

// Below system version 8 views keep their frames and only their alpha is animated.
bool atLeastSystem8() { return platform::Device::systemVersionNumber() >= 8; }

}  // namespace

std::shared_ptr<GUPOPUPAnimationController> GUPOPUPAnimationController::animationControllerWithIsPresentation(
    bool isPresentation) {
  auto animator = std::make_shared<GUPOPUPAnimationController>();
  animator->isPresentation_ = isPresentation;
  return animator;
}

void GUPOPUPAnimationController::animateTransition(const std::shared_ptr<GUTransitionContext>& context) {
  if (!context) return;
  auto from = context->fromViewController();
  auto to = context->toViewController();
  if (!from || !to) {
    // A transition whose screens have gone still has to end, or the presenter would wait
    // for it for ever.
    context->completeTransition(false);
    return;
  }
  // A transition that is not animated runs its blocks with a duration of 0 instead of kDuration.
  const double seconds = context->isAnimated() ? transitionDuration(context.get()) : 0;

  if (isPresentation_) {
    auto view = to->view();
    if (auto container = context->containerView()) container->addSubview(view);
    if (atLeastSystem8()) view->setFrame(context->finalFrameForViewController(*to));
    // Alpha is set to 0 before the animation starts, so the view fades in from transparent.
    view->setAlpha(0);
    platform::UIAnimation::animate(
        seconds, [view] { view->setAlpha(1); }, [context](bool finished) { context->completeTransition(finished); });
    return;
  }

  auto view = from->view();
  if (atLeastSystem8()) view->setFrame(context->finalFrameForViewController(*from));
  platform::UIAnimation::animate(seconds, [view] { view->setAlpha(0); },
                                 [context, view](bool finished) {
                                   // The view is removed before completion is reported, so it is
                                   // already out of the hierarchy when the context hears the
                                   // transition ended.
                                   view->removeFromSuperview();
                                   context->completeTransition(finished);
                                 });
}
