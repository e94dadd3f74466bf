#pragma once
// A small dialog of a screen's own making shown over the screen on top: the content view is
// centred over a dimmed background, comes in with a short scale-and-fade and fades out when
// dismissed. A content view without size constraints is fitted into `contentViewBox`.
#include <functional>
#include <memory>

#include "platform/foundation/geometry.h"
#include "platform/ui/view_controller.h"

class GUPresentationController;
class GUTransition;

// Marks a view made to be a popup's content; it asks nothing of the view.
class GUPopupViewContentProtocal {
 public:
  virtual ~GUPopupViewContentProtocal() = default;
};

class GUPopupViewController : public platform::ViewController {
 public:
  // Custom presentation through tdelegate(); the box is 290 × 434.
  GUPopupViewController();
  ~GUPopupViewController() override;

  std::shared_ptr<platform::View> customeContent() const { return content_.lock(); }
  // Places the view in the popup and gives it size constraints (see the .cpp).
  void setCustomeContent(const std::shared_ptr<platform::View>& view);
  platform::Size contentViewBox() const { return contentViewBox_; }
  // Zero size: no fitting.
  void setContentViewBox(platform::Size box) { contentViewBox_ = box; }
  std::shared_ptr<GUTransition> tdelegate();
  // The presentation controller of the transition in progress or on screen (none below 8).
  std::shared_ptr<GUPresentationController> presentationController() const { return presentation_; }

  // Presented by the screen on top; nothing happens when there is none.
  void presentAnimate(bool animated, std::function<void()> completion);
  void presentAnimate(bool animated, const std::shared_ptr<platform::ViewController>& stageController,
                      std::function<void()> completion);
  void dismissViewControllerAnimated(bool animated, std::function<void()> completion);

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  // Centres the content on the popup's view.
  void layoutCustomeContentAutolayoutConstraint();
  static bool viewHasWidthHeightConstraint(const platform::View& view);

 protected:
  void loadView() override;

 private:
  void beginPresentationTransition(bool animated);
  void beginDismissalTransition(bool animated);

  std::weak_ptr<platform::View> content_;
  platform::Size contentViewBox_{290, 434};
  std::shared_ptr<GUTransition> tdelegate_;
  std::shared_ptr<GUPresentationController> presentation_;
};
