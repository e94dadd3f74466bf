// The condition text field, typed into as a person would: what each kind keeps while typing,
// pasting and setting, and what it shows when editing ends.
#include <gtest/gtest.h>

#include "app/widgets/fields/vl_condition_text_field.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/toolbar.h"
#include "tests/platform/ui/ui_test.h"

namespace {

// Sentinel that makeField treats as "leave maxLength as the kind set it": when it is passed, both
// setMaxLength calls are skipped.
constexpr uint32_t kUnset = VLConditionTextField::kMaxLengthNotSet;

// Each test gets a fresh view controller as the window's root, so fields placed on it can be found
// and typed into through `screen`.
class ConditionFieldTest : public platform::test::UITest {
 protected:
  // The base SetUp has to run first because `window` has to exist before a root view controller
  // can be set on it.
  void SetUp() override {
    UITest::SetUp();
    stage = std::make_shared<platform::ViewController>();
    window->setRootViewController(stage);
  }
  // A fresh field on the screen; `lengthFirst` sets maxLength before the kind.
  std::shared_ptr<VLConditionTextField> makeField(int32_t kind, uint32_t maxLength = kUnset, bool lengthFirst = false) {
    // Removing the previous case's field keeps only one field on screen with the placeholder that
    // screen.type looks up.
    if (field) field->removeFromSuperview();
    field = std::make_shared<VLConditionTextField>(platform::Rect{20, 100, 280, 40});
    field->setPlaceholder("输入");
    // Two steps in this order show how a kind's default length interacts with an explicit one. The
    // two kind-1 cases with 16 give the same text either way, so setting the kind does not replace
    // a length set before it.
    if (lengthFirst && maxLength != kUnset) field->setMaxLength(maxLength);
    field->setConditionType(kind);
    if (!lengthFirst && maxLength != kUnset) field->setMaxLength(maxLength);
    stage->view()->addSubview(field);
    return field;
  }
  // Types at the start of the text.
  void typeAtStart(const std::string& text) {
    // Focus comes first, so the typed text reaches this field. Moving the caret to 0 then inserts
    // in front of any existing text.
    field->becomeFirstResponder();
    field->setSelectedRange({0, 0});
    field->typeText(text);
  }

  std::shared_ptr<platform::ViewController> stage;
  std::shared_ptr<VLConditionTextField> field;
};

// Worked cases from the table. Kind 1 keeps 19 digits by default and shows them in groups of four.
// Typed blanks are dropped and the digits regrouped, so "62 2202 12 3" has 9 digits and shows
// "6222 0212 3". Kind 3's whole part is cut to maxLength minus 3: 12 gives 9 and 9 gives 6. At a
// maxLength below 3 it is not cut.
TEST_F(ConditionFieldTest, WhatEachKindKeepsWhileTyping) {
  struct Case {
    int32_t kind;
    uint32_t maxLength;
    bool lengthFirst;
    std::string typed;
    std::string shown;
  } cases[] = {
      {1, kUnset, false, "62220212345678901234", "6222 0212 3456 7890 123"},
      {1, 16, true, "62220212345678901234", "6222 0212 3456 7890"},
      {1, 16, false, "62220212345678901234", "6222 0212 3456 7890"},
      {1, kUnset, false, "62 2202 12 3", "6222 0212 3"},
      {2, 11, false, "138001380001", "13800138000"},
      {2, kUnset, false, "1380013800012345", "1380013800012345"},
      {3, kUnset, false, "1234567890", "123456789"},
      {3, kUnset, false, "0.123", "0.12"},
      {3, kUnset, false, "12.", "12."},
      {3, kUnset, false, ".5", ".5"},
      {3, 9, false, "1234567.89", "123456.89"},
      {3, 2, false, "12345678901234", "12345678901234"},  // below 3 the whole part is not cut
      {3, kUnset, false, "abc", "abc"},                   // nothing is filtered while typing
      {4, 6, false, "1234567", "123456"},
      {4, 0, false, "1234567", "1234567"},
      {6, 18, false, "11010 519491231 002X9", "11010519491231002X"},
      {6, kUnset, false, "a b c", "abc"},
      {7, kUnset, false, "张 三 丰", "张三丰"},
      {0, kUnset, false, "TX 001", "TX 001"},
  };
  // Each case builds a new field, so no text or length carries over from the case before.
  for (const auto& c : cases) {
    makeField(c.kind, c.maxLength, c.lengthFirst);
    // ASSERT stops the whole table, because a failed lookup would leave `field` compared against
    // text that never reached it.
    ASSERT_TRUE(screen.type("输入", c.typed)) << screen.lastFailure();
    EXPECT_EQ(field->text(), c.shown) << "kind " << c.kind << " typed " << c.typed;
  }
}

TEST_F(ConditionFieldTest, EachKindHasItsKeyboardAndDefaultLength) {
  struct Case {
    int32_t kind;
    platform::KeyboardType keyboard;
    uint32_t maxLength;
  } cases[] = {
      {0, platform::KeyboardType::asciiCapable, kUnset}, {1, platform::KeyboardType::numberPad, 19},
      {2, platform::KeyboardType::numberPad, kUnset},    {3, platform::KeyboardType::decimalPad, 12},
      {4, platform::KeyboardType::numberPad, kUnset},    {6, platform::KeyboardType::asciiCapable, kUnset},
      {7, platform::KeyboardType::defaultType, kUnset},
  };
  for (const auto& c : cases) {
    makeField(c.kind);
    EXPECT_EQ(field->keyboardType(), c.keyboard) << c.kind;
    EXPECT_EQ(field->maxLength(), c.maxLength) << c.kind;
  }
  // A field built without a frame starts as kind 6 with a dark keyboard.
  auto fresh = std::make_shared<VLConditionTextField>();
  EXPECT_EQ(fresh->conditionType(), 6);
  EXPECT_EQ(fresh->keyboardAppearance(), platform::KeyboardAppearance::dark);
  // Kind 5 has no row in the table above. Setting it keeps whatever keyboard was set before, here
  // phonePad.
  fresh->setKeyboardType(platform::KeyboardType::phonePad);
  fresh->setConditionType(5);
  EXPECT_EQ(fresh->keyboardType(), platform::KeyboardType::phonePad) << "kind 5 leaves the keyboard";
}

// Inserting at the caret can take the text over its length, and the text is then cut from the end.
// For kind 1, 19 digits plus a 9 in front make 20, and the last digit goes.
TEST_F(ConditionFieldTest, CuttingKeepsTheFirstCharactersWhereverTheCaretIs) {
  makeField(1);
  field->setText("6222021234567890123");
  typeAtStart("9");
  EXPECT_EQ(field->text(), "9622 2021 2345 6789 012") << "the last digit is pushed out";

  makeField(3);
  field->setText("123456789");
  typeAtStart("9");
  EXPECT_EQ(field->text(), "912345678");

  makeField(4, 6);
  field->setText("123456");
  typeAtStart("9");
  EXPECT_EQ(field->text(), "912345");

  // Kind 2 differs from the kinds above: a change that would pass maxLength is refused whole
  // instead of cut.
  makeField(2, 11);
  ASSERT_TRUE(screen.type("输入", "13800138000"));
  typeAtStart("9");
  EXPECT_EQ(field->text(), "13800138000") << "a full mobile number refuses the whole change";
  // Pasting into the full field is refused. Pasting the same text into an empty kind-2 field keeps
  // 138.
  ASSERT_TRUE(field->paste("138.00"));
  EXPECT_EQ(field->text(), "13800138000");
  makeField(2, 11);
  ASSERT_TRUE(field->paste("138.00"));
  EXPECT_EQ(field->text(), "138");
}

TEST_F(ConditionFieldTest, AnAmountKeepsTwoDecimalsAndOnePoint) {
  makeField(3);
  ASSERT_TRUE(screen.type("输入", "12.34"));
  // A third decimal is refused, so the text stays at two decimals.
  field->typeText("5");
  EXPECT_EQ(field->text(), "12.34");
  field->typeText(".");
  EXPECT_EQ(field->text(), "12.34");
  // With the caret after "12", typing a point makes "12..34". Only the first two point-separated
  // parts, "12" and an empty one, are kept, which leaves "12.".
  field->setSelectedRange({2, 0});
  field->typeText(".");
  EXPECT_EQ(field->text(), "12.") << "a second point before the first loses the fraction";

  makeField(3);
  // "1.2.3" splits into "1", "2" and "3"; keeping the first two parts gives "1.2".
  ASSERT_TRUE(field->paste("1.2.3"));
  EXPECT_EQ(field->text(), "1.2") << "a third part is dropped";
}

// When editing ends, an amount is rewritten with exactly two decimals. Empty text and text that is
// not a number both become "0.00", and a leading point gains a 0.
TEST_F(ConditionFieldTest, LeavingAnAmountFieldShowsTwoDecimals) {
  struct Case {
    std::string typed;
    std::string shown;
  } cases[] = {{"7", "7.00"}, {"", "0.00"}, {"12.", "12.00"}, {"abc", "0.00"}, {"0.5", "0.50"}, {".05", "0.05"}};
  for (const auto& c : cases) {
    makeField(3);
    ASSERT_TRUE(screen.type("输入", c.typed));
    screen.endEditing();
    EXPECT_EQ(field->text(), c.shown) << c.typed;
    EXPECT_EQ(field->moneyStr(), c.shown);
  }
  makeField(3);
  // moneyStr formats on every call, but text() only changes when editing ends.
  field->setText("1000.5");
  EXPECT_EQ(field->moneyStr(), "1000.50");
  EXPECT_EQ(field->text(), "1000.5") << "until editing ends";

  // Kind 0 drops its blanks only when editing ends.
  makeField(0);
  ASSERT_TRUE(screen.type("输入", "TX 001"));
  // For kind 0, moneyStr returns the text as it stands, blanks included.
  EXPECT_EQ(field->moneyStr(), "TX 001");
  screen.endEditing();
  EXPECT_EQ(field->text(), "TX001");
}

// setText goes through the same filtering and grouping as typing, so ungrouped card digits come
// back in groups of four.
TEST_F(ConditionFieldTest, ATextSetByTheScreenPassesTheSameRules) {
  makeField(1);
  field->setText("6222 0212 3456 7890");
  EXPECT_EQ(field->text(), "6222 0212 3456 7890");
  field->setText("62220212");
  EXPECT_EQ(field->text(), "6222 0212");

  // One that is not on a screen yet as well.
  auto loose = std::make_shared<VLConditionTextField>();
  loose->setConditionType(7);
  loose->setText("工商 银行");
  EXPECT_EQ(loose->text(), "工商银行");
}

// "完成" is the title of the bar above the keyboard. Tapping it ends editing like any other way of
// leaving, so "8" is rewritten as "8.00".
TEST_F(ConditionFieldTest, TheDoneBarEndsEditing) {
  makeField(3);
  ASSERT_TRUE(screen.type("输入", "8"));
  EXPECT_TRUE(screen.showsText("完成"));
  ASSERT_TRUE(screen.tap("完成")) << screen.lastFailure();
  EXPECT_FALSE(field->isFirstResponder());
  EXPECT_EQ(field->text(), "8.00");
  // Each call to inputAccessoryView builds a new bar, so two calls never return the same view.
  EXPECT_NE(field->inputAccessoryView(), field->inputAccessoryView()) << "a new bar each time";

  // Insets are read as top 2, left 10, bottom 4, right 6. The 280 × 40 bounds give x 10, y 2,
  // width 280 − 10 − 6 = 264 and height 40 − 2 − 4 = 34.
  field->setEdgeInsets({2, 10, 4, 6});
  EXPECT_EQ(field->textRectForBounds({0, 0, 280, 40}), (platform::Rect{10, 2, 264, 34}));
}

}  // namespace
