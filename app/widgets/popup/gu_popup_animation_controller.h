#pragma once
// The animator of a popup: it comes in fading from transparent (and, from system version 8 on,
// shrinking from 1.2 times its size) and goes by fading out. Nothing is drawn here, so the end
// values are set at once and the transition ends when the animation's time has passed.
#include <memory>

class GUTransitionContext;

class GUPOPUPAnimationController {
 public:
  static std::shared_ptr<GUPOPUPAnimationController> animationControllerWithIsPresentation(bool isPresentation);

  bool isPresentation() const { return isPresentation_; }
  void setIsPresentation(bool on) { isPresentation_ = on; }

  double transitionDuration(const GUTransitionContext* context) const { return kDuration; }
  void animateTransition(const std::shared_ptr<GUTransitionContext>& context);

  // The spring the animation was tuned with; the damping is not a ratio on purpose.
  static constexpr double kDuration = 0.404;
  static constexpr double kSpringDamping = 45.71;
  static constexpr double kInitialScale = 1.2;

 private:
  bool isPresentation_ = false;
};
