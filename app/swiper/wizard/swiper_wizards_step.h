#pragma once
// How the steps of the swipe wizard and the wizard meet. A step adopts VLSwiperWizardsStep:
// the owner's go-ahead reaches the step that waits for it through continueWizards. The wizard
// adopts SwipeWizardsStepHost, which is all a step needs of the navigation stack it sits in:
// the reader session the wizard runs and a way to tell the wizard's owner the user cancelled.
// A step finds its wizard as its navigation controller (a dynamic_cast to the host).
#include <memory>

class VLSwiperContext;

class VLSwiperWizardsStep {
 public:
  virtual ~VLSwiperWizardsStep() = default;
  virtual void continueWizards() = 0;
  // Whether the step can live with a lost reader; a step that does not say cannot.
  virtual bool isSuportDisconnect() { return false; }
};

class SwipeWizardsStepHost {
 public:
  virtual ~SwipeWizardsStepHost() = default;
  // The reader session of the wizard; the next step gets it under the key "swiperContext".
  virtual std::shared_ptr<VLSwiperContext> swiperContext() const = 0;
  // The user left the reading from a step: userDidCancelSwipeController: to the wizard's
  // owner, when the owner implements it.
  virtual void userDidCancelSwipeFromStep() = 0;
};
