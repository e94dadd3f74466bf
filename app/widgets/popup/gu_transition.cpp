/*
 * Supplies GUPopupViewController with one presentation controller and one animator per transition.
 * Only the presentation controller uses the screens passed in, and none of the methods keeps
 * state.
 */
#include "app/widgets/popup/gu_transition.h"

#include "app/widgets/popup/gu_popup_animation_controller.h"
#include "app/widgets/popup/gu_presentation_controller.h"

std::shared_ptr<GUPresentationController> GUTransition::presentationControllerForPresentedViewController(
    const std::shared_ptr<platform::ViewController>& presented,
    const std::shared_ptr<platform::ViewController>& presenting,
    const std::shared_ptr<platform::ViewController>&) const {
  // The third argument, the source screen, is not read.
  return std::make_shared<GUPresentationController>(presented, presenting);
}

std::shared_ptr<GUPOPUPAnimationController> GUTransition::animationControllerForPresentedController(
    const std::shared_ptr<platform::ViewController>&, const std::shared_ptr<platform::ViewController>&,
    const std::shared_ptr<platform::ViewController>&) const {
  // The flag alone tells the animator which way to run: true adds and fades in the popup, false
  // fades it out.
  return GUPOPUPAnimationController::animationControllerWithIsPresentation(true);
}

std::shared_ptr<GUPOPUPAnimationController> GUTransition::animationControllerForDismissedController(
    const std::shared_ptr<platform::ViewController>&) const {
  return GUPOPUPAnimationController::animationControllerWithIsPresentation(false);
}
