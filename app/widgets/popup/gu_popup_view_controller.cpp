/*
 * Presents a content view as a custom-modal popup. The constructor installs GUTransition as
 * transitioning delegate, setCustomeContent places the content and gives it size constraints, and
 * viewWillAppear centres it. Presentation and dismissal start from viewWillAppear and
 * viewWillDisappear. Each builds a GUTransitionContext, hands it to the presentation controller
 * (system 8 on) and then to a new animator. presentation_ is the state the two transitions share:
 * it is created on presenting and kept until the dismissal ends.
 */
#include "app/widgets/popup/gu_popup_view_controller.h"

#include <cstdlib>

#include "app/core/util/log_manager.h"
#include "app/core/util/rect_fitting.h"
#include "app/widgets/base/vl_base_view_controller.h"
#include "app/widgets/popup/gu_popup_animation_controller.h"
#include "app/widgets/popup/gu_presentation_controller.h"
#include "app/widgets/popup/gu_transition.h"
#include "app/widgets/popup/gu_transition_context.h"
#include "app/widgets/popup/layout_constraints.h"
#include "platform/foundation/device.h"
#include "platform/ui/screen.h"
#include "platform/ui/view.h"

namespace {

bool atLeastSystem8() { return platform::Device::systemVersionNumber() >= 8; }

// Black at alpha 0.4, the same dimming GUPresentationController draws, used when there is no
// presentation controller.
const platform::Color kDimming = platform::Color::white(0, 0.4);

// The popup's own view keeps its content centred whenever it is laid out.
class GUPopupContainerView : public platform::View {
 public:
  using View::View;
  void layoutSubviews() override {
    for (const auto& sub : subviews()) {
      // Only subviews marked as centred are re-applied; other subviews keep whatever frame they
      // have.
      if (LayoutConstraints::isCentredInSuperview(*sub)) LayoutConstraints::apply(*sub);
    }
  }
};

}  // namespace

GUPopupViewController::GUPopupViewController() {
  setTransitioningDelegate(tdelegate());
  setModalPresentationStyle(platform::ModalPresentationStyle::custom);
}

GUPopupViewController::~GUPopupViewController() { VLLog("popup will be dealloc"); }

void GUPopupViewController::loadView() {
  setView(std::make_shared<GUPopupContainerView>(platform::Screen::main().bounds()));
}

std::shared_ptr<GUTransition> GUPopupViewController::tdelegate() {
  if (!tdelegate_) tdelegate_ = std::make_shared<GUTransition>();
  return tdelegate_;
}

void GUPopupViewController::setCustomeContent(const std::shared_ptr<platform::View>& content) {
  // A null content is ignored, and one that already lies in the root view is left as it is,
  // constraints included.
  if (!content) return;
  auto root = view();
  if (content->superview() == root.get()) return;
  // Only one content at a time: the previous one leaves the root view. content_ is weak, so the
  // popup itself does not hold the content.
  if (auto previous = content_.lock()) previous->removeFromSuperview();
  root->addSubview(content);
  content_ = content;
  // A content with either a width or a height constraint keeps its constraints, and no further
  // size constraint is added to it.
  if (viewHasWidthHeightConstraint(*content)) return;

  platform::Size size = content->frame().size();
  // A content of zero width or height has no aspect ratio to keep: it keeps its own size
  // rather than being scaled by an infinite factor.
  const bool fittable = size.width > 0 && size.height > 0;
  const bool boxed = contentViewBox_.width != 0 || contentViewBox_.height != 0;
  if (boxed && fittable) {
    // Boxed content takes the size of the rect MakeRectAspectFitInsideRect returns for its own
    // size and the box. A box with only one non-zero side still counts as boxed. Unboxed content
    // keeps its frame size as its constraints.
    size = MakeRectAspectFitInsideRect({0, 0, size.width, size.height},
                                       {0, 0, contentViewBox_.width, contentViewBox_.height})
               .size();
  }
  LayoutConstraints::addWidthConstraint(*content, size.width);
  LayoutConstraints::addHeightConstraint(*content, size.height);
}

bool GUPopupViewController::viewHasWidthHeightConstraint(const platform::View& view) {
  return LayoutConstraints::widthConstraint(view) || LayoutConstraints::heightConstraint(view);
}

void GUPopupViewController::layoutCustomeContentAutolayoutConstraint() {
  if (auto content = content_.lock()) LayoutConstraints::addCentringConstraints(*content);
}

void GUPopupViewController::presentAnimate(bool animated, std::function<void()> completion) {
  // When no top screen is found, the popup is not presented and completion is never called.
  auto top = VLBaseViewController::topViewControllerWithViewController(nullptr);
  if (!top) return;
  top->present(shared(), animated, std::move(completion));
}

void GUPopupViewController::presentAnimate(bool animated,
                                           const std::shared_ptr<platform::ViewController>& stageController,
                                           std::function<void()> completion) {
  // A null stageController likewise drops the presentation and its completion.
  if (stageController) stageController->present(shared(), animated, std::move(completion));
}

void GUPopupViewController::dismissViewControllerAnimated(bool animated, std::function<void()> completion) {
  // Dismissal goes through the presenter; with no presenter, completion is never called.
  if (auto presenter = presentingViewController()) presenter->dismiss(animated, std::move(completion));
}

void GUPopupViewController::viewDidLoad() {
  ViewController::viewDidLoad();
  // Without a presentation controller the popup dims the screen itself.
  if (!atLeastSystem8()) view()->setBackgroundColor(kDimming);
}

void GUPopupViewController::viewWillAppear(bool animated) {
  // Centring is added before the base call and before the transition starts, so the content has
  // its centring constraints before the animator adds the view to the container.
  layoutCustomeContentAutolayoutConstraint();
  ViewController::viewWillAppear(animated);
  // Only an appearance caused by being presented starts a transition.
  if (isBeingPresented()) beginPresentationTransition(animated);
}

void GUPopupViewController::viewWillDisappear(bool animated) {
  ViewController::viewWillDisappear(animated);
  if (isBeingDismissed()) beginDismissalTransition(animated);
}

void GUPopupViewController::beginPresentationTransition(bool animated) {
  auto transition = std::dynamic_pointer_cast<GUTransition>(transitioningDelegate());
  // Transitions run only while the transitioning delegate is a GUTransition and the style is still
  // custom; otherwise nothing here happens.
  if (!transition || modalPresentationStyle() != platform::ModalPresentationStyle::custom) return;
  auto self = shared();
  auto presenting = presentingViewController();
  auto root = view();
  // The root's superview, if there is one, serves as container; it may be null, and then the
  // animator adds the view nowhere.
  std::shared_ptr<platform::View> container = root->superview() ? root->superview()->shared() : nullptr;

  // The previous presentation controller is dropped first, so below version 8 presentation_ stays
  // null.
  presentation_.reset();
  if (atLeastSystem8()) {
    presentation_ = transition->presentationControllerForPresentedViewController(self, presenting, presenting);
  }
  std::weak_ptr<GUPresentationController> weakPresentation = presentation_;
  // The presenting screen comes first and the popup second here, the reverse of the dismissal
  // context.
  auto context = std::make_shared<GUTransitionContext>(presenting, self, container, true, animated,
                                                       [weakPresentation](bool finished) {
                                                         if (auto p = weakPresentation.lock())
                                                           p->presentationTransitionDidEnd(finished);
                                                       });
  // The presentation controller goes first: its dimming view is inserted into the container before
  // the animator adds the popup's view, so the dimming ends up beneath the popup.
  if (presentation_) presentation_->presentationTransitionWillBegin(*context);
  transition->animationControllerForPresentedController(self, presenting, presenting)->animateTransition(context);
}

void GUPopupViewController::beginDismissalTransition(bool animated) {
  auto transition = std::dynamic_pointer_cast<GUTransition>(transitioningDelegate());
  if (!transition || modalPresentationStyle() != platform::ModalPresentationStyle::custom) return;
  auto self = shared();
  auto root = view();
  std::shared_ptr<platform::View> container = root->superview() ? root->superview()->shared() : nullptr;
  // The presentation controller outlives the popup until the dimming has gone.
  auto presentation = presentation_;
  auto context = std::make_shared<GUTransitionContext>(self, presentingViewController(), container, false, animated,
                                                       [presentation](bool finished) {
                                                         if (presentation) presentation->dismissalTransitionDidEnd(finished);
                                                       });
  if (presentation) presentation->dismissalTransitionWillBegin(*context);
  transition->animationControllerForDismissedController(self)->animateTransition(context);
}
