// The module grid: where its buttons lie, how high it is and which item a tap reports.
#include <gtest/gtest.h>

#include "app/widgets/grid/image_with_label.h"
#include "app/widgets/grid/vl_icon_and_title_view.h"
#include "platform/ui/button.h"
#include "platform/ui/layer.h"
#include "tests/platform/ui/ui_test.h"

namespace {

using platform::Value;

// Builds n items with an iconUrl and a title, taking titles from the eight given ones in order.
Value modules(int n) {
  const char* titles[] = {"收款", "转账", "还款", "理财", "商城", "资质", "活动", "外链"};
  Value items = Value::array();
  for (int i = 0; i < n; ++i) items.push_back(Value{{"iconUrl", "home_icon_" + std::to_string(i)}, {"title", titles[i]}});
  return items;
}

class TapRecorder : public VLIconAndTitleViewDelegate {
 public:
  void gridView(VLIconAndTitleView&, int64_t index) override { taps.push_back(index); }
  std::vector<int64_t> taps;
};

using IconGridTest = platform::test::UITest;

// Buttons fill rows of three, and the height is rows × 90 + 5. Seven items make three rows, 3 × 90
// + 5 = 275, and no items give 5. The 90.2 item height shows only as 90, and the width stays 320.
TEST_F(IconGridTest, ButtonsFillRowsOfThreeAndTheGridIsAsHighAsItsRows) {
  struct Case {
    int items;
    double height;
  } cases[] = {{7, 275}, {6, 185}, {3, 95}, {1, 95}, {0, 5}};
  for (const auto& c : cases) {
    VLIconAndTitleView grid(modules(c.items), {80.7, 90.2}, true);
    EXPECT_EQ(grid.frame(), (platform::Rect{0, 0, 320, c.height})) << c.items;
    EXPECT_EQ(grid.subviews().size(), static_cast<size_t>(c.items));
  }
  // The seventh item starts row 2 at column 0, so y = 2 × 90 = 180, and its tag is 2000 plus its
  // index. Passing true as the third argument gives each button a 0.5 border.
  VLIconAndTitleView grid(modules(7), {80, 90}, true);
  const auto& seventh = *grid.subviews()[6];
  EXPECT_EQ(seventh.frame(), (platform::Rect{0, 180, 80, 90}));
  EXPECT_EQ(seventh.tag(), 2006);
  EXPECT_EQ(seventh.layer().borderWidth(), 0.5);
  // The fifth item is column 1 of row 1: x = 80, y = 90.
  EXPECT_EQ(grid.subviews()[4]->frame().origin(), (platform::Point{80, 90}));
}

TEST_F(IconGridTest, ATapReportsTheItemsIndex) {
  auto stage = std::make_shared<platform::ViewController>();
  window->setRootViewController(stage);
  auto grid = std::make_shared<VLIconAndTitleView>(modules(7), platform::Size{80, 90});
  auto recorder = std::make_shared<TapRecorder>();
  grid->setDelegate(recorder);
  stage->view()->addSubview(grid);
  ASSERT_TRUE(screen.tap("商城")) << screen.lastFailure();
  EXPECT_EQ(recorder->taps, (std::vector<int64_t>{4}));
  // The tapped index is also kept as selectedItem. The two-argument constructor draws no borders.
  EXPECT_EQ(grid->selectedItem(), 4);
  EXPECT_EQ(grid->subviews()[0]->layer().borderWidth(), 0) << "no border unless asked";
}

TEST(ImageWithLabel, TheIconSitsAboveTheTitleWithFifthsOfTheFreeHeightBetween) {
  platform::Button button(platform::Rect{0, 0, 80, 80});
  ImageWithLabel::setImage(button, platform::Image::blank({40, 40}, "icon"), "转账", platform::ControlState::normal);
  // 80 high, image 40, title 17: g = 4.
  EXPECT_EQ(button.imageEdgeInsets(), (platform::EdgeInsets{8, 20, 0, 0}));
  EXPECT_EQ(button.titleEdgeInsets().top, 3 * 4 + 40) << "the title 4 points below the image";
  EXPECT_EQ(button.titleForState(platform::ControlState::normal), "转账");
  EXPECT_EQ(button.contentHorizontalAlignment(), platform::ContentHorizontalAlignment::left);
}

}  // namespace
