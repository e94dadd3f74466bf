// The text view with a placeholder: when the placeholder shows, and growing with the text.
#include <gtest/gtest.h>

#include "app/widgets/fields/wj_text_view.h"
#include "platform/ui/label.h"
#include "tests/platform/ui/ui_test.h"

namespace {

// The accessibility label is what screen.type uses to find the view.
class TextViewTest : public platform::test::UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    stage = std::make_shared<platform::ViewController>();
    window->setRootViewController(stage);
    view = std::make_shared<WJTextView>(platform::Rect{10, 100, 300, 60});
    view->setPlacehoder("请描述申诉原因");
    view->setAccessibilityLabel("申诉原因");
    stage->view()->addSubview(view);
  }
  std::shared_ptr<platform::ViewController> stage;
  std::shared_ptr<WJTextView> view;
};

// The placeholder label is hidden exactly while the text is non-empty, whether the text was typed
// or set with setText.
TEST_F(TextViewTest, ThePlaceholderShowsExactlyWhileTheTextIsEmpty) {
  EXPECT_TRUE(screen.showsText("请描述申诉原因"));
  ASSERT_TRUE(screen.type("申诉原因", "卡")) << screen.lastFailure();
  EXPECT_TRUE(view->placehoderLabel()->isHidden());
  EXPECT_FALSE(screen.showsText("请描述申诉原因"));
  view->setText("");
  EXPECT_FALSE(view->placehoderLabel()->isHidden());
  EXPECT_EQ(view->placehoderLabel()->font(), platform::Font::system(14));
  EXPECT_EQ(view->placehoderLabel()->textColor(), platform::Color::lightGray());
}

// Twelve repeats of the sentence are more than 60 points of height. A view without auto height
// keeps its frame.
TEST_F(TextViewTest, AnAutoHeightViewGrowsWithItsTextAndNeverShrinks) {
  std::string longText;
  for (int i = 0; i < 12; ++i) longText += "交易金额与实际不符，请核实。";

  view->setText(longText);
  view->layoutIfNeeded();
  EXPECT_EQ(view->frame().height, 60) << "a fixed view scrolls instead";

  // With auto height the view grows downward only: width and y stay the same.
  view->setIsAutoHeight(true);
  view->layoutIfNeeded();
  const double grown = view->frame().height;
  EXPECT_GT(grown, 60);
  EXPECT_EQ(view->frame().width, 300);
  EXPECT_EQ(view->frame().y, 100);

  // A shorter text leaves the grown height in place. The placeholder sits 5 points in from each
  // side of the 300-wide view, so it is 290 wide.
  view->setText("短");
  view->layoutIfNeeded();
  EXPECT_EQ(view->frame().height, grown);
  EXPECT_EQ(view->placehoderLabel()->frame().x, 5);
  EXPECT_EQ(view->placehoderLabel()->frame().width, 290);
}

}  // namespace
