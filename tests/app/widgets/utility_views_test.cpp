// The view operations of the shared utilities, and the array helpers.
#include <gtest/gtest.h>

#include "app/widgets/base/array_numbers.h"
#include "app/widgets/base/vl_extension.h"
#include "app/widgets/utility_views.h"
#include "platform/ui/label.h"
#include "platform/ui/text_field.h"
#include "platform/ui/text_view.h"
#include "tests/platform/ui/ui_test.h"

namespace {

using platform::Rect;

// Uses the UI fixture's window, which the responder checks at the end need.
class UtilityViewsTest : public platform::test::UITest {};

// allSubViews lists views depth first: group and its three children come before top and the other
// siblings, in the order they were added.
TEST_F(UtilityViewsTest, DescendantsComeDepthFirstAndInputsInReadingOrder) {
  auto form = std::make_shared<platform::View>(Rect{0, 0, 320, 500});
  auto group = std::make_shared<platform::View>(Rect{0, 100, 320, 200});
  auto right = std::make_shared<platform::TextField>(Rect{170, 10, 140, 30});
  auto left = std::make_shared<platform::TextField>(Rect{10, 10, 140, 30});
  auto top = std::make_shared<platform::TextField>(Rect{10, 20, 300, 30});
  auto notes = std::make_shared<platform::TextView>(Rect{10, 60, 300, 80});
  auto disabled = std::make_shared<platform::TextField>(Rect{10, 400, 300, 30});
  disabled->setEnabled(false);
  auto readOnly = std::make_shared<platform::TextView>(Rect{10, 440, 300, 30});
  readOnly->setEditable(false);
  auto hidden = std::make_shared<platform::TextField>(Rect{10, 0, 300, 30});
  hidden->setHidden(true);
  auto label = std::make_shared<platform::Label>(Rect{10, 0, 100, 20});
  group->addSubview(right);
  group->addSubview(left);
  group->addSubview(notes);
  for (auto v : std::vector<std::shared_ptr<platform::View>>{group, top, disabled, readOnly, hidden, label}) {
    form->addSubview(v);
  }

  auto all = UtilityViews::allSubViews(form);
  ASSERT_TRUE(all);
  EXPECT_EQ(*all, (UtilityViews::ViewList{group, right, left, notes, top, disabled, readOnly, hidden, label}));
  // A view without subviews gives an empty list, and a null view gives null.
  EXPECT_EQ(UtilityViews::allSubViews(label), UtilityViews::ViewList{});
  EXPECT_FALSE(UtilityViews::allSubViews(nullptr));

  auto inputs = UtilityViews::canBecomeFirstRespondersOrderedInView(form);
  ASSERT_TRUE(inputs);
  // Inputs come in reading order of their positions in the form. Top sits at y 20, before the
  // group's row at 100 + 10 = 110, where left at x 10 comes before right at x 170. Notes comes
  // next at 160. The disabled field, the read-only text view, the hidden field and the label are
  // left out.
  EXPECT_EQ(*inputs, (UtilityViews::ViewList{top, left, right, notes}));
  // A view with no inputs gives null rather than an empty list.
  EXPECT_FALSE(UtilityViews::canBecomeFirstRespondersOrderedInView(label)) << "no inputs: none at all";

  auto root = std::make_shared<platform::ViewController>();
  window->setRootViewController(root);
  root->view()->addSubview(form);
  // No view is the responder until left becomes first responder, which is done after the form is
  // placed in the window.
  EXPECT_EQ(UtilityViews::currentResponseView(form), nullptr);
  ASSERT_TRUE(left->becomeFirstResponder());
  EXPECT_EQ(UtilityViews::currentResponseView(form), left);
}

// The font drops one point at a time from 16 and stops at 10 even though the text still does not
// fit. The frame is floored to whole points, 50 × 40, and numberOfLines is set to 0.
TEST(UtilityViewsFit, ALabelShrinksAPointAtATimeButNotBelowTen) {
  // 20 wide characters at 16 points need 320 points: 6 lines of 3 in a 50-wide label.
  auto label = std::make_shared<platform::Label>(Rect{0, 0, 50.4, 40.7});
  label->setText("一二三四五六七八九十一二三四五六七八九十");
  label->setFont(platform::Font::system(16));
  UtilityViews::adjustFontSizeWithLable(label.get(), 16);
  EXPECT_EQ(label->font().size, 10) << "never fits: stops at 10";
  EXPECT_EQ(label->numberOfLines(), 0);
  EXPECT_EQ(label->frame().width, 50);
  EXPECT_EQ(label->frame().height, 40);

  auto roomy = std::make_shared<platform::Label>(Rect{0, 0, 320, 100});
  roomy->setText("短");
  roomy->setFont(platform::Font::system(16));
  // The second argument does not grow the font: a text that fits at 16 stays at 16 even when 30 is
  // passed.
  UtilityViews::adjustFontSizeWithLable(roomy.get(), 30);
  EXPECT_EQ(roomy->font().size, 16) << "a text that fits keeps its font";

  // Shrinks just enough: four 14-point characters fit in one 17-point line of 60.
  auto tight = std::make_shared<platform::Label>(Rect{0, 0, 60, 17});
  tight->setText("一二三四");
  tight->setFont(platform::Font::system(16));
  UtilityViews::adjustFontSizeWithLable(tight.get(), 16);
  // Shrinking stops at the first size that fits, so the tight label ends at 14 rather than going
  // lower. A null label is accepted and nothing happens.
  EXPECT_EQ(tight->font().size, 14);
  UtilityViews::adjustFontSizeWithLable(nullptr, 16);
}

// Numbers match by value across int and double, so 2 finds 2.0 and removing 1.0 removes both 1s.
// The text "1" never matches a number. removeString removes every copy of "a", and removing an
// absent 7 leaves the list as it was.
TEST(ArrayHelpers, NumbersAndTextsAreFoundAndRemovedByValue) {
  platform::Value list = {1, "1", 2.0, "a", "a", 1};
  EXPECT_TRUE(ContainsNumber::containsNumber(list, 2));
  EXPECT_FALSE(ContainsNumber::containsNumber(list, 3));
  EXPECT_TRUE(ContainsNumber::containsString(list, "1"));
  EXPECT_FALSE(ContainsNumber::containsString(list, "2"));
  RemoveNumber::removeString(list, "a");
  EXPECT_EQ(list, (platform::Value{1, "1", 2.0, 1}));
  RemoveNumber::removeNumber(list, 1.0);
  EXPECT_EQ(list, (platform::Value{"1", 2.0}));
  RemoveNumber::removeNumber(list, 7);
  EXPECT_EQ(list, (platform::Value{"1", 2.0}));
}

// Each setter changes only its own component of the frame: x becomes 10 and height 40, while y 2
// and width 3 stay.
TEST(FrameAccessors, EachSetterKeepsTheOtherThreeValues) {
  platform::View view(Rect{1, 2, 3, 4});
  VLExtension::setVl_x(view, 10);
  VLExtension::setVl_height(view, 40);
  EXPECT_EQ(view.frame(), (Rect{10, 2, 3, 40}));
  EXPECT_EQ(VLExtension::vl_y(view), 2);
  EXPECT_EQ(VLExtension::vl_width(view), 3);
}

}  // namespace
