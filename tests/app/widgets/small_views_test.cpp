// The small views: borders, the error box, the progress bar and the stretched buttons.
#include <gtest/gtest.h>

#include <cmath>

#include "app/widgets/views/stretch_buttons.h"
#include "app/widgets/views/tarvik_error_view.h"
#include "app/widgets/views/vl_border_view.h"
#include "app/widgets/views/vl_progress_view.h"
#include "platform/ui/label.h"
#include "platform/ui/layer.h"
#include "tests/platform/ui/ui_test.h"

namespace {

using platform::PathElement;
using platform::Point;

// Calling refresh twice still leaves one shape layer, so refresh replaces the layer instead of
// stacking another. Type 0 draws dashes from the dash and space patterns, which gives {4, 4}.
TEST(BorderView, ABorderWithoutColoursIsBlackOnClearAndRefreshKeepsOneShapeLayer) {
  auto view = std::make_shared<VLBorderView>(platform::Rect{0, 0, 100, 60});
  view->setBorderType(0);
  view->setDashPattern(4);
  view->setSpacePattern(4);
  view->setBorderWidth(1);
  view->setCornerRadius(10);
  view->refresh();
  view->refresh();
  EXPECT_EQ(view->layer().sublayers().size(), 1u);
  EXPECT_EQ(view->shapeLayer()->strokeColor(), platform::Color::black());
  EXPECT_EQ(view->backgroundColor(), platform::Color::clear());
  EXPECT_EQ(view->shapeLayer()->lineDashPattern(), (std::vector<double>{4, 4}));
  EXPECT_EQ(view->layer().cornerRadius(), 10);

  // Selecting the view with no selected colour set keeps the black stroke and the clear
  // background.
  view->setVLselected(true);
  EXPECT_EQ(view->shapeLayer()->strokeColor(), platform::Color::black());
  EXPECT_EQ(view->backgroundColor(), platform::Color::clear());
  view->setSelectedBorderColor(platform::Color::rgb(255, 82, 0));
  view->setBorderType(1);
  view->refresh();
  // After a selected colour, type 1 and a refresh, the stroke takes that colour and the dash
  // pattern is empty, which draws a solid line.
  EXPECT_EQ(view->shapeLayer()->strokeColor(), platform::Color::rgb(255, 82, 0));
  EXPECT_TRUE(view->shapeLayer()->lineDashPattern().empty()) << "solid";
}

// With radius 10 on a 60-high view, the path starts at (0, 50), which is the height less the
// radius, and runs up to (0, 10). It then jumps with a moveTo to the left-top point (40, 0), so no
// line is drawn across the corner.
TEST(BorderView, ALeftTopPointLeavesTheCornerOpen) {
  auto view = std::make_shared<VLBorderView>(platform::Rect{0, 0, 200, 60});
  view->setCornerRadius(10);
  view->setLeftTopPoint({40, 0});
  view->refresh();
  const auto& e = view->shapeLayer()->path().elements();
  ASSERT_GE(e.size(), 4u);
  EXPECT_EQ(e[0].kind, PathElement::Kind::moveTo);
  EXPECT_EQ(e[0].point, (Point{0, 50}));
  EXPECT_EQ(e[1].kind, PathElement::Kind::lineTo);
  EXPECT_EQ(e[1].point, (Point{0, 10})) << "the left edge ends at the radius";
  EXPECT_EQ(e[2].kind, PathElement::Kind::moveTo) << "no line across the corner";
  EXPECT_EQ(e[2].point, (Point{40, 0}));
}

// The box keeps its x of 10 and width of 300 and only changes its height, which is always the
// message label's bottom plus 10. Two refresh calls again leave a single shape layer.
TEST(ErrorView, TheBoxIsAlwaysTenBelowTheMessage) {
  auto box = std::make_shared<TarvikErrorView>(platform::Rect{10, 20, 300, 40});
  box->setErrorMsg("卡号有误");
  const double oneLine = box->frame().height;
  EXPECT_EQ(oneLine, box->msgLabel().frame().y + box->msgLabel().frame().height + 10);
  box->setErrorMsg("卡号有误，请核对后重新输入卡号，或者更换一张银行卡再试");
  EXPECT_GT(box->frame().height, oneLine);
  EXPECT_EQ(box->frame().height, box->msgLabel().frame().y + box->msgLabel().frame().height + 10);
  EXPECT_EQ(box->frame().x, 10);
  EXPECT_EQ(box->frame().width, 300);
  box->refresh();
  box->refresh();
  EXPECT_EQ(box->layer().sublayers().size(), 1u);
  EXPECT_EQ(box->shapeLayer()->strokeColor(), TarvikErrorView::errorRed());
}

// Progress is clamped to the range 0 to 1. The 200 × 30 frame leaves an inner rect of 188 × 18
// starting at x 6, so 0.5 fills 94, and 0 still draws a dot 18 wide, as wide as the bar is high.
TEST(ProgressBar, TheBarIsClampedAndAnEmptyBarShowsADot) {
  auto bar = std::make_shared<VLProgressView>(platform::Rect{0, 0, 200, 30});
  bar->setProgressTintColor(platform::Color::white(1));
  struct Case {
    double set;
    double stored;
    double fillWidth;
  } cases[] = {
      {-0.5, 0, 18},  // inner rect 188 × 18: the dot is as wide as it is high
      {1.7, 1, 188},
      {0.5, 0.5, 94},
  };
  for (const auto& c : cases) {
    bar->setProgress(c.set);
    EXPECT_EQ(bar->progress(), c.stored);
    bar->layer().displayIfNeeded();
    const auto& ops = bar->layer().drawing();
    // Each display draws two operations: the outline is stroked first and the fill comes second.
    ASSERT_EQ(ops.size(), 2u);
    EXPECT_EQ(ops[0].kind, platform::DrawOperation::Kind::stroke);
    // The fill path's right edge: its third line ends at x + width.
    const auto& fill = ops[1].path.elements();
    // The fill's fourth path element sits at its right edge less the radius of 9, so subtracting x
    // 6 and adding 9 back gives the fill width.
    EXPECT_NEAR(fill[3].point.x - 6 + 9, c.fillWidth, 1e-4) << c.set;  // x 6, radius 9
  }
}

// The duration is the distance moved plus 0.1: |0.7 − 0.2| + 0.1 = 0.6. The animation runs from
// the old value to the new one, while progress() reports 0.7 at once.
TEST(ProgressBar, AnAnimatedChangeLastsTheDistancePlusATenth) {
  auto bar = std::make_shared<VLProgressView>(platform::Rect{0, 0, 200, 30});
  bar->setProgress(0.2);
  bar->setProgress(0.7, true);
  const auto* animation = bar->layer().animationForKey("progress");
  ASSERT_TRUE(animation);
  EXPECT_NEAR(animation->duration, 0.6, 1e-6);
  EXPECT_NEAR(std::get<double>(animation->values.front()), 0.2, 1e-6);
  EXPECT_NEAR(std::get<double>(animation->values.back()), 0.7, 1e-6);
  EXPECT_EQ(bar->progress(), 0.7);
  // needsDisplayForKey answers true for "progress", so the layer redraws as the animated value
  // changes.
  EXPECT_TRUE(VLProgressLayer::needsDisplayForKey("progress"));
  bar->setProgress(0.1);
  // Setting a value without animation removes the running "progress" animation.
  EXPECT_FALSE(bar->layer().animationForKey("progress")) << "a new value stops the running change";
}

class StretchButtonTest : public platform::test::UITest {};

// The pay button has no normal background until it is added to a view in the window. After that it
// gets a resizable "blueButton.png" with cap insets of 30 on the left and 20 on top.
TEST_F(StretchButtonTest, StretchButtonsGetTheirBackgroundsOnScreen) {
  auto root = std::make_shared<platform::ViewController>();
  window->setRootViewController(root);
  auto pay = std::make_shared<NewTVKDefaultStretchButton>();
  EXPECT_FALSE(pay->backgroundImageForState(platform::ControlState::normal));
  root->view()->addSubview(pay);
  auto image = pay->backgroundImageForState(platform::ControlState::normal);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->name(), "blueButton.png");
  EXPECT_TRUE(image->isResizable());
  EXPECT_EQ(image->capInsets().left, 30);
  EXPECT_EQ(image->capInsets().top, 20);

  // The send button has its normal and highlighted backgrounds straight after construction,
  // without being put on screen.
  NewTVKSendSignNumberButton send;
  EXPECT_EQ(send.backgroundImageForState(platform::ControlState::normal)->name(), "whitebutton_square.png");
  EXPECT_EQ(send.backgroundImageForState(platform::ControlState::highlighted)->name(), "whitebuttonhover_square.png");
}

}  // namespace
