// The keyboard: its notifications and frame as focus moves between fields, and its "完成" bar.
#include <gtest/gtest.h>

#include "platform/foundation/notification_center.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/text_field.h"
#include "platform/ui/toolbar.h"
#include "platform/ui/ui_notifications.h"
#include "tests/platform/ui/ui_test.h"

namespace platform::test {
namespace {

// Logs each keyboard and text-field notification in order. Each entry is the notification name,
// plus the field's placeholder and the end frame's y and height when present.
class KeyboardTest : public UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    root = std::make_shared<ViewController>();
    window->setRootViewController(root);
    for (const char* name : {kKeyboardWillShow, kKeyboardDidShow, kKeyboardWillHide, kKeyboardDidHide,
                             kTextFieldTextDidBeginEditing, kTextFieldTextDidChange, kTextFieldTextDidEndEditing}) {
      NotificationCenter::defaultCenter().addObserver(observer, name, [this, name](const Notification& n) {
        std::string entry = name;
        // The cast assumes every view posted with these notifications is a TextField, which holds
        // for the fields this fixture adds.
        if (auto view = notificationView(n)) entry += " " + static_cast<TextField&>(*view).placeholder();
        if (n.userInfo.is_object()) {
          if (auto end = rectFromValue(n.userInfo[kKeyboardFrameEndUserInfoKey])) {
            entry += " y=" + std::to_string(static_cast<int>(end->y)) + " h=" + std::to_string(static_cast<int>(end->height));
          }
        }
        events.push_back(entry);
      });
    }
  }
  // The optional 320×40 toolbar becomes the field's accessory bar; its done item ends editing
  // across the key window.
  std::shared_ptr<TextField> addField(const std::string& placeholder, bool withDoneBar) {
    auto field = std::make_shared<TextField>();
    field->setPlaceholder(placeholder);
    if (withDoneBar) {
      auto bar = std::make_shared<Toolbar>(Rect{0, 0, 320, 40});
      bar->setItems({BarButtonItem::flexibleSpace(),
                     std::make_shared<BarButtonItem>(BarButtonSystemItem::done, [] {
                       Application::shared().keyWindow()->endEditing(true);
                     })});
      field->setInputAccessoryView(bar);
    }
    root->view()->addSubview(field);
    return field;
  }

  std::shared_ptr<ViewController> root;
  std::shared_ptr<int> observer = std::make_shared<int>(0);
  std::vector<std::string> events;
};

TEST_F(KeyboardTest, FocusBringsTheKeyboardWithItsBarAndMovingFocusKeepsItUp) {
  auto phone = addField("手机号", true);
  auto code = addField("验证码", false);

  ASSERT_TRUE(screen.type("手机号", "13"));
  EXPECT_TRUE(Keyboard::shared().isVisible());
  // The screen is 568 high and the keyboard 216 plus the 40-point bar, so the frame is 256 high at
  // y = 568 - 256 = 312.
  EXPECT_EQ(Keyboard::shared().frame(), (Rect{0, 568 - 256, 320, 256})) << "216 and the 40-point bar";
  // Typing "13" posts one DidChange per character, hence two.
  EXPECT_EQ(events, (std::vector<std::string>{
                        "UITextFieldTextDidBeginEditingNotification 手机号",
                        "UIKeyboardWillShowNotification y=312 h=256",
                        "UIKeyboardDidShowNotification y=312 h=256",
                        "UITextFieldTextDidChangeNotification 手机号",
                        "UITextFieldTextDidChangeNotification 手机号",
                    }));

  events.clear();
  ASSERT_TRUE(screen.type("验证码", "9"));
  // The second field has no bar, so the keyboard shows again at height 216 and y = 568 - 216 =
  // 352, with no hide in between.
  EXPECT_EQ(events, (std::vector<std::string>{
                        "UITextFieldTextDidEndEditingNotification 手机号",
                        "UITextFieldTextDidBeginEditingNotification 验证码",
                        "UIKeyboardWillShowNotification y=352 h=216",
                        "UIKeyboardDidShowNotification y=352 h=216",
                        "UITextFieldTextDidChangeNotification 验证码",
                    }))
      << "no hide between two fields";

  // "完成" on the bar is reachable while the first field edits, and ends the editing.
  ASSERT_TRUE(phone->becomeFirstResponder());
  screen.settle();
  EXPECT_TRUE(screen.showsText("keyboard: default\ntoolbar: [完成]"));
  events.clear();
  ASSERT_TRUE(screen.tap("完成")) << screen.lastFailure();
  EXPECT_FALSE(Keyboard::shared().isVisible());
  EXPECT_FALSE(phone->isFirstResponder());
  // The hide frame sits just below the screen (y = 568) and keeps the 256 height that includes the
  // bar.
  EXPECT_EQ(events, (std::vector<std::string>{"UITextFieldTextDidEndEditingNotification 手机号",
                                              "UIKeyboardWillHideNotification y=568 h=256",
                                              "UIKeyboardDidHideNotification y=568 h=256"}));
  // The bar's button is gone once the keyboard has hidden.
  EXPECT_FALSE(screen.findButton("完成"));
}

// A custom input view of height 260 sets the keyboard height. Removing the first responder from
// the view tree must hide the keyboard and clear the window's first responder.
TEST_F(KeyboardTest, ACustomInputViewSetsTheKeyboardHeightAndRemovingTheFieldHidesIt) {
  auto field = addField("银行", false);
  field->setInputView(std::make_shared<View>(Rect{0, 0, 320, 260}));
  ASSERT_TRUE(field->becomeFirstResponder());
  EXPECT_EQ(Keyboard::shared().frame().height, 260);
  field->removeFromSuperview();
  EXPECT_FALSE(Keyboard::shared().isVisible());
  EXPECT_EQ(window->firstResponder(), nullptr);
}

}  // namespace
}  // namespace platform::test
