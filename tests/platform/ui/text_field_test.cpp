// Text fields as a person edits them: the delegate's say, secure text, input methods, pasting.
#include <gtest/gtest.h>

#include <cctype>

#include "platform/ui/text_field.h"
#include "platform/ui/text_view.h"
#include "tests/platform/ui/ui_test.h"

namespace platform::test {
namespace {

// Admits digits only, at most 6, and refuses focus while `locked`.
class DigitsOnly : public TextFieldDelegate {
 public:
  // When locked, focus is refused, and typing into the field then fails.
  bool textFieldShouldBeginEditing(TextField&) override { return !locked; }
  // Every requested range is recorded. Any byte that is not a digit refuses the change, so any
  // non-ASCII character is refused too. The length rule is current size minus the replaced length
  // plus the insert, at most 6: with "123456", inserting "7" gives 6 - 0 + 1 = 7 and is refused.
  bool shouldChangeCharactersInRange(TextField& field, TextRange range, const std::string& s) override {
    ranges.push_back(range);
    for (char c : s) {
      if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    }
    return field.text().size() - range.length + s.size() <= 6;
  }
  void textFieldDidEndEditing(TextField& field) override { ended = field.text(); }
  bool locked = false;
  std::vector<TextRange> ranges;
  std::string ended;
};

class NoPaste : public TextField {
 public:
  bool canPerformAction(const std::string& action) const override { return action != "paste:"; }
};

// add gives each field a placeholder, which the driver uses to find it, and puts it on the root
// screen's view.
class TextFieldTest : public UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    root = std::make_shared<ViewController>();
    window->setRootViewController(root);
  }
  template <typename T = TextField>
  std::shared_ptr<T> add(const std::string& placeholder) {
    auto f = std::make_shared<T>();
    f->setPlaceholder(placeholder);
    root->view()->addSubview(f);
    return f;
  }
  std::shared_ptr<ViewController> root;
};

TEST_F(TextFieldTest, TheDelegateDecidesEveryKeystroke) {
  auto field = add("验证码");
  auto rules = std::make_shared<DigitsOnly>();
  field->setDelegate(rules);

  // The delegate is asked once per character. "a" and "7" are refused, leaving "123456", and the
  // first request is the empty range at 0.
  ASSERT_TRUE(screen.type("验证码", "12a34567"));
  EXPECT_EQ(field->text(), "123456");
  EXPECT_EQ(rules->ranges.front(), (TextRange{0, 0}));
  // Deleting backward asks with range {5, 1} and an empty string. An empty string has no
  // non-digit, and 6 - 1 + 0 = 5 fits.
  field->deleteBackward();
  EXPECT_EQ(field->text(), "12345");
  EXPECT_EQ(rules->ranges.back(), (TextRange{5, 1}));
  ASSERT_TRUE(screen.clearField("验证码"));
  EXPECT_EQ(field->text(), "");

  // Ending editing reports the text at that moment, empty after the clear.
  screen.endEditing();
  EXPECT_EQ(rules->ended, "");
  rules->locked = true;
  EXPECT_FALSE(screen.type("验证码", "1"));
  EXPECT_FALSE(field->isFirstResponder());
}

// setText changes the text without an editingChanged event, and only typing fires one.
TEST_F(TextFieldTest, SecureTextIsShownMaskedAndSetTextIsNotAnEdit) {
  auto password = add("密码");
  password->setSecureTextEntry(true);
  int changes = 0;
  password->addAction(ControlEvent::editingChanged, [&](Control&) { ++changes; });
  password->setText("abc");
  EXPECT_EQ(changes, 0);
  // One bullet is shown per character, not per byte: "abc密" shows four. While editing, the line
  // gains "(editing)" and a keyboard line follows.
  EXPECT_EQ(screen.renderScreen(), "field 密码: •••\n");
  ASSERT_TRUE(screen.type("密码", "密"));
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(password->text(), "abc密");
  EXPECT_EQ(screen.renderScreen(), "field 密码: •••• (editing)\nkeyboard: default\n");
}

TEST_F(TextFieldTest, AnInputMethodComposesBeforeItCommits) {
  auto name = add("姓名");
  ASSERT_TRUE(name->becomeFirstResponder());
  name->typeText("张");
  // Each setMarkedText replaces the composing text rather than adding to it, so "s" and then "san"
  // leave "张san", not "张ssan".
  name->setMarkedText("s");
  name->setMarkedText("san");
  EXPECT_TRUE(name->hasMarkedText());
  EXPECT_EQ(name->text(), "张san");
  name->commitMarkedText("三");
  EXPECT_FALSE(name->hasMarkedText());
  EXPECT_EQ(name->text(), "张三");
  // The selection counts characters: after "张三" the caret is at 2, although the text is 6 bytes in
  // UTF-8.
  EXPECT_EQ(name->selectedRange(), (TextRange{2, 0}));

  // A refused commitment leaves none of the composing text behind.
  auto code = add("验证码");
  auto rules = std::make_shared<DigitsOnly>();
  code->setDelegate(rules);
  code->typeText("12");
  code->setMarkedText("san");
  // DigitsOnly refuses "三", and the composing "san" is removed as well, leaving "12".
  code->commitMarkedText("三");
  EXPECT_EQ(code->text(), "12");
  EXPECT_FALSE(code->hasMarkedText());
}

TEST_F(TextFieldTest, TheReturnKeyEndsEditingOnExitInsteadOfBreakingTheLine) {
  auto name = add("姓名");
  int exits = 0;
  name->addAction(ControlEvent::editingDidEndOnExit, [&](Control&) { ++exits; });
  // In a single-line field the newline inserts nothing and fires editingDidEndOnExit once. The
  // characters after it are still typed, giving "张三".
  ASSERT_TRUE(screen.type("姓名", "张\n三"));
  EXPECT_EQ(name->text(), "张三");
  EXPECT_EQ(exits, 1);
}

TEST_F(TextFieldTest, PastingIsOneChangeUnlessTheFieldRefusesIt) {
  auto card = add("卡号");
  // A paste inserts the whole string and answers true. NoPaste refuses "paste:", so its paste
  // answers false and leaves the text empty.
  EXPECT_TRUE(card->paste("6222 0212"));
  EXPECT_EQ(card->text(), "6222 0212");
  auto locked = add<NoPaste>("金额");
  EXPECT_FALSE(locked->paste("100"));
  EXPECT_EQ(locked->text(), "");

  auto notes = std::make_shared<TextView>();
  notes->setAccessibilityLabel("备注");
  root->view()->addSubview(notes);
  // A text view keeps the newline as text. Once it is not editable and editing has ended, typing
  // into it fails.
  ASSERT_TRUE(screen.type("备注", "两行\n文字"));
  EXPECT_EQ(notes->text(), "两行\n文字");
  notes->setEditable(false);
  screen.endEditing();
  EXPECT_FALSE(screen.type("备注", "x"));
}

}  // namespace
}  // namespace platform::test
