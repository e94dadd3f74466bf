/*
 * Owns the dimming view of one popup presentation. presentationTransitionWillBegin puts it into
 * the transition's container beneath the popup and fades it in, and dismissalTransitionWillBegin
 * fades it out. The two DidEnd calls take it away when the presentation fails or the dismissal
 * completes. The container and both screens are held only through weak pointers.
 */
#include "app/widgets/popup/gu_presentation_controller.h"

#include <algorithm>

#include "app/widgets/popup/gu_popup_animation_controller.h"
#include "app/widgets/popup/gu_transition_context.h"
#include "platform/ui/animation.h"
#include "platform/ui/view.h"
#include "platform/ui/view_controller.h"

GUPresentationController::GUPresentationController(const std::shared_ptr<platform::ViewController>& presented,
                                                   const std::shared_ptr<platform::ViewController>& presenting)
    : presented_(presented), presenting_(presenting), dimmingView_(std::make_shared<platform::View>()) {
  dimmingView_->setBackgroundColor(platform::Color::white(0, 0.4));
}

void GUPresentationController::presentationTransitionWillBegin(GUTransitionContext& context) {
  auto container = context.containerView();
  container_ = container;
  dimmingView_->setAlpha(0);
  if (container) {
    // The popup's view may already lie in the container: the dimming goes just beneath it.
    std::size_t index = container->subviews().size();
    if (auto presented = presented_.lock()) {
      if (auto view = presented->viewIfLoaded(); view && view->superview() == container.get()) {
        const auto& subs = container->subviews();
        index = static_cast<std::size_t>(std::find(subs.begin(), subs.end(), view) - subs.begin());
      }
    }
    container->insertSubview(dimmingView_, index);
  }
  // Called here so the dimming has the container's frame before it fades in.
  containerViewWillLayoutSubviews();
  auto dimming = dimmingView_;
  platform::UIAnimation::animate(context.isAnimated() ? GUPOPUPAnimationController::kDuration : 0,
                                 [dimming] { dimming->setAlpha(1); });
}

void GUPresentationController::presentationTransitionDidEnd(bool completed) {
  if (!completed) dimmingView_->removeFromSuperview();
}

void GUPresentationController::dismissalTransitionWillBegin(GUTransitionContext& context) {
  auto dimming = dimmingView_;
  platform::UIAnimation::animate(context.isAnimated() ? GUPOPUPAnimationController::kDuration : 0,
                                 [dimming] { dimming->setAlpha(0); });
}

void GUPresentationController::dismissalTransitionDidEnd(bool completed) {
  if (completed) dimmingView_->removeFromSuperview();
}

void GUPresentationController::containerViewWillLayoutSubviews() {
  // Does nothing once the container is gone.
  if (auto container = container_.lock()) dimmingView_->setFrame(container->frame());
}
