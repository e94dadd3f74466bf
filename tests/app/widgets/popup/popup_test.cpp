// The popup: fitting its content into the box, presenting it centred over a dimmed screen,
// and taking it (and the dimming) away again.
#include <gtest/gtest.h>

#include "app/core/util/log_manager.h"
#include "app/widgets/popup/gu_popup_animation_controller.h"
#include "app/widgets/popup/gu_popup_view_controller.h"
#include "app/widgets/popup/gu_presentation_controller.h"
#include "app/widgets/popup/gu_transition_context.h"
#include "app/widgets/popup/layout_constraints.h"
#include "platform/foundation/device.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "tests/platform/ui/ui_test.h"

namespace {

// The tip a screen shows in a popup: a line of text and a button that closes the popup.
class CardPhotoTip : public platform::View, public GUPopupViewContentProtocal {
 public:
  explicit CardPhotoTip(platform::Rect frame) : platform::View(frame) {
    auto label = std::make_shared<platform::Label>(platform::Rect{10, 10, 200, 20});
    label->setText("请拍摄付款银行卡");
    addSubview(label);
    close = std::make_shared<platform::Button>(platform::Rect{10, 40, 80, 30});
    close->setTitle("知道了");
    addSubview(close);
  }
  std::shared_ptr<platform::Button> close;
};

// Builds a popup with the given box, sets a content view of the given size, and reads back the
// width and height constraints. A side with no constraint is reported as −1.
platform::Size fittedSize(platform::Size content, platform::Size box) {
  LogCapture quiet;
  auto popup = std::make_shared<GUPopupViewController>();
  popup->setContentViewBox(box);
  auto view = std::make_shared<CardPhotoTip>(platform::Rect{0, 0, content.width, content.height});
  popup->setCustomeContent(view);
  return {LayoutConstraints::widthConstraint(*view).value_or(-1),
          LayoutConstraints::heightConstraint(*view).value_or(-1)};
}

// The content is scaled by the smaller of box width ÷ content width and box height ÷ content
// height. For 300 × 200 in 290 × 434, min(0.967, 2.17) gives 290 × 193.3. For 100 × 100, min(2.9,
// 4.34) gives 290 × 290.
TEST(PopupContent, AContentWithoutSizeConstraintsIsFittedIntoTheBox) {
  struct Case {
    platform::Size content;
    platform::Size box;
    platform::Size expected;
  } cases[] = {
      {{300, 200}, {290, 434}, {290, 200.0 * 290 / 300}},  // shrunk to the box's width
      {{100, 100}, {290, 434}, {290, 290}},                // enlarged until one side touches
      {{300, 200}, {0, 0}, {300, 200}},                    // no box: its own size
      // Nothing to scale: a zero side would make the factor infinite. The view keeps its size.
      {{0, 100}, {290, 434}, {0, 100}},
      {{120, 0}, {290, 434}, {120, 0}},
      {{0, 0}, {290, 434}, {0, 0}},
  };
  for (const auto& c : cases) {
    const auto size = fittedSize(c.content, c.box);
    EXPECT_NEAR(size.width, c.expected.width, 1e-9) << c.content.width << " x " << c.content.height;
    EXPECT_NEAR(size.height, c.expected.height, 1e-9) << c.content.width << " x " << c.content.height;
  }
  LogCapture quiet;
  // A popup whose box was never set uses 290 × 434.
  EXPECT_EQ(GUPopupViewController().contentViewBox(), (platform::Size{290, 434}));
}

TEST(PopupContent, AContentWithItsOwnWidthKeepsItsSizeAndIsPlacedOnlyOnce) {
  LogCapture quiet;
  auto popup = std::make_shared<GUPopupViewController>();
  auto sized = std::make_shared<CardPhotoTip>(platform::Rect{0, 0, 300, 200});
  // Content that already has a width constraint is neither scaled nor given a height constraint.
  LayoutConstraints::addWidthConstraint(*sized, 250);
  popup->setCustomeContent(sized);
  EXPECT_EQ(LayoutConstraints::widthConstraint(*sized), 250);
  EXPECT_FALSE(LayoutConstraints::heightConstraint(*sized)) << "no size constraint is added";
  EXPECT_EQ(popup->customeContent(), sized);

  // The same view again changes nothing; another one takes its place.
  popup->setCustomeContent(sized);
  EXPECT_EQ(popup->view()->subviews().size(), 1u);
  auto other = std::make_shared<CardPhotoTip>(platform::Rect{0, 0, 100, 100});
  popup->setCustomeContent(other);
  EXPECT_EQ(sized->superview(), nullptr);
  ASSERT_EQ(popup->view()->subviews().size(), 1u);
  EXPECT_EQ(popup->view()->subviews()[0], other);
}

class PopupTest : public platform::test::UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    stage = std::make_shared<platform::ViewController>();
    window->setRootViewController(stage);
  }
  // Whether the window holds a dimming view of black at 0.4 beneath the popup.
  std::shared_ptr<platform::View> dimming() const {
    // The dimming is identified as a window subview with this colour that has no view controller,
    // so the popup's own view is not taken for it.
    for (const auto& view : window->subviews()) {
      if (view->backgroundColor() == platform::Color::white(0, 0.4) && !view->viewController()) return view;
    }
    return nullptr;
  }
  std::shared_ptr<platform::ViewController> stage;
  LogCapture quiet;
};

TEST_F(PopupTest, ItComesOverTheTopScreenCentredOnADimmedBackgroundAndGoesWithTheDimming) {
  LogCapture log;
  std::weak_ptr<GUPopupViewController> weakPopup;
  {
    auto popup = std::make_shared<GUPopupViewController>();
    weakPopup = popup;
    auto tip = std::make_shared<CardPhotoTip>(platform::Rect{0, 0, 300, 200});
    popup->setCustomeContent(tip);
    tip->close->addAction(platform::ControlEvent::touchUpInside, [weakPopup](platform::Control&) {
      if (auto p = weakPopup.lock()) p->dismissViewControllerAnimated(true, nullptr);
    });
    bool presented = false;
    // settle runs the animation to its end, which is when the completion runs.
    popup->presentAnimate(true, [&] { presented = true; });
    ASSERT_TRUE(screen.settle());
    EXPECT_TRUE(presented);
    EXPECT_EQ(stage->presentedViewController(), popup);

    // The 300 × 200 content is fitted to 290 wide, then centred horizontally in the 320-wide
    // window and vertically on its 568 height.
    const auto frame = tip->frame();
    EXPECT_NEAR(frame.width, 290, 1e-9);
    EXPECT_NEAR(frame.x, (320 - 290) / 2.0, 1e-9);
    EXPECT_NEAR(frame.y + frame.height / 2, 568 / 2.0, 1e-9) << "centred on the screen";
    EXPECT_EQ(popup->view()->alpha(), 1);

    auto dim = dimming();
    ASSERT_TRUE(dim) << screen.renderScreen();
    EXPECT_EQ(dim->alpha(), 1);
    EXPECT_EQ(dim->frame(), window->frame());
    const auto& subs = window->subviews();
    // The dimming must come before the popup's view in the window's subview order, which puts it
    // underneath.
    EXPECT_LT(std::find(subs.begin(), subs.end(), dim), std::find(subs.begin(), subs.end(), popup->view()))
        << "the dimming lies beneath the popup";
    EXPECT_TRUE(screen.showsText("请拍摄付款银行卡"));
  }
  ASSERT_TRUE(screen.tap("知道了")) << screen.lastFailure();
  ASSERT_TRUE(screen.settle());
  EXPECT_FALSE(stage->presentedViewController());
  EXPECT_FALSE(dimming()) << "the dimming leaves with the popup";
  EXPECT_FALSE(screen.showsText("请拍摄付款银行卡"));
  // Once dismissed, nothing holds the popup any more, so it is freed and logs that on the way.
  EXPECT_TRUE(weakPopup.expired());
  EXPECT_TRUE(log.contains("popup will be dealloc"));
}

TEST_F(PopupTest, BelowSystemVersion8ThePopupDimsTheScreenItself) {
  // Below system version 8 there is no presentation controller. The popup's own view carries the
  // dimming colour and fades in to alpha 1.
  platform::Device::setSystemVersion("7.1");
  auto popup = std::make_shared<GUPopupViewController>();
  popup->setCustomeContent(std::make_shared<CardPhotoTip>(platform::Rect{0, 0, 290, 100}));
  popup->presentAnimate(false, stage, nullptr);
  ASSERT_TRUE(screen.settle());
  EXPECT_EQ(stage->presentedViewController(), popup);
  EXPECT_FALSE(popup->presentationController());
  EXPECT_FALSE(dimming());
  EXPECT_EQ(popup->view()->backgroundColor(), platform::Color::white(0, 0.4));
  EXPECT_EQ(popup->view()->alpha(), 1) << "faded in";
}

TEST_F(PopupTest, WithoutAScreenOnTopNothingIsPresented) {
  // With no root view controller there is nothing to present from. Neither completion ever runs.
  window->setRootViewController(nullptr);
  auto popup = std::make_shared<GUPopupViewController>();
  bool completed = false;
  popup->presentAnimate(true, [&] { completed = true; });
  screen.settle();
  EXPECT_FALSE(completed);
  EXPECT_FALSE(popup->presentingViewController());
  popup->dismissViewControllerAnimated(true, [&] { completed = true; });
  screen.settle();
  EXPECT_FALSE(completed) << "a popup nobody presented has nobody to dismiss it";
}

TEST(PopupAnimator, ATransitionWhoseScreensHaveGoneStillEnds) {
  std::optional<bool> ended;
  // Both screens are empty weak pointers. Animating still ends the transition, reporting false and
  // marking the context as completed.
  auto context = std::make_shared<GUTransitionContext>(std::weak_ptr<platform::ViewController>{},
                                                       std::weak_ptr<platform::ViewController>{}, nullptr, true, true,
                                                       [&](bool finished) { ended = finished; });
  GUPOPUPAnimationController::animationControllerWithIsPresentation(true)->animateTransition(context);
  EXPECT_EQ(ended, false);
  EXPECT_TRUE(context->isCompleted());
}

}  // namespace
