/*
 * Declares the factory a GUPopupViewController asks at the start of each transition, and only
 * while its transitioningDelegate still casts to GUTransition.
 */
#pragma once
// The transitioning delegate of a popup: a new presentation controller and new animators for
// every transition.
#include <memory>

#include "platform/ui/object.h"

class GUPresentationController;
class GUPOPUPAnimationController;

namespace platform {
class ViewController;
}

class GUTransition : public platform::Object {
 public:
  // The popup calls this only from system version 8 on, passing the presenting screen as both
  // presenting and source.
  std::shared_ptr<GUPresentationController> presentationControllerForPresentedViewController(
      const std::shared_ptr<platform::ViewController>& presented,
      const std::shared_ptr<platform::ViewController>& presenting,
      const std::shared_ptr<platform::ViewController>& source) const;
  std::shared_ptr<GUPOPUPAnimationController> animationControllerForPresentedController(
      const std::shared_ptr<platform::ViewController>& presented,
      const std::shared_ptr<platform::ViewController>& presenting,
      const std::shared_ptr<platform::ViewController>& source) const;
  std::shared_ptr<GUPOPUPAnimationController> animationControllerForDismissedController(
      const std::shared_ptr<platform::ViewController>& dismissed) const;
};
