// The shared screen behaviour: keyboard avoidance, the bar buttons, the keyboard toolbar and
// the search for the screen on top.
#include <gtest/gtest.h>

#include "app/widgets/base/vl_base_view_controller.h"
#include "app/widgets/base/vl_view_controller.h"
#include "platform/foundation/notification_center.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/tab_bar_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/text_field.h"
#include "platform/ui/toolbar.h"
#include "platform/ui/ui_notifications.h"
#include "tests/platform/ui/ui_test.h"

namespace {

using platform::Rect;
using platform::Size;

// A form screen with one field at a chosen height; its view may be a scroll view.
class FormScreen : public VLViewController {
 public:
  FormScreen(double fieldY, bool scrolls) : fieldY_(fieldY), scrolls_(scrolls) {}
  void loadView() override {
    if (scrolls_) {
      setView(std::make_shared<platform::ScrollView>(platform::Screen::main().bounds()));
    } else {
      platform::ViewController::loadView();
    }
  }
  void viewDidLoad() override {
    VLViewController::viewDidLoad();
    setTitle("表单");
    field = std::make_shared<platform::TextField>(Rect{20, fieldY_, 280, 30});
    field->setPlaceholder("金额");
    field->setInputAccessoryView(VLBaseViewController::myInputAccessoryView());
    view()->addSubview(field);
  }
  std::shared_ptr<platform::TextField> field;

 private:
  double fieldY_;
  bool scrolls_;
};

class BaseViewControllerTest : public platform::test::UITest {
 protected:
  std::shared_ptr<FormScreen> showForm(double fieldY, bool scrolls = false) {
    auto form = std::make_shared<FormScreen>(fieldY, scrolls);
    nav = std::make_shared<platform::NavigationController>(form);
    window->setRootViewController(nav);
    screen.settle();
    return form;
  }
  std::shared_ptr<platform::NavigationController> nav;
};

// The screen's view is 504 high below the bar (568 − 64); the keyboard with its 40-point bar
// is 256 high, so 248 points stay visible.
TEST_F(BaseViewControllerTest, TheEditedFieldMovesAboveTheKeyboard) {
  struct Case {
    double fieldY;
    double expectedY;
  } cases[] = {
      {100, 64},        // bottom 130 above 248: the view stays at the top inset
      {248 + 50 - 30, 14},  // bottom 50 below the visible height: moved up by 50
  };
  for (const auto& c : cases) {
    auto form = showForm(c.fieldY);
    EXPECT_EQ(form->view()->frame().y, 64);
    ASSERT_TRUE(form->field->becomeFirstResponder());
    EXPECT_EQ(form->vlInputView(), form->field);
    EXPECT_EQ(form->view()->frame().y, c.expectedY) << "field at " << c.fieldY;
    EXPECT_EQ(form->view()->frame().height, 504);
  }
}

TEST_F(BaseViewControllerTest, TheFirstFieldIsMovedForTheAssumedKeyboardUntilARealOneIsSeen) {
  auto form = showForm(298);  // bottom 328
  double yBeforeKeyboard = -1000;
  auto observer = std::make_shared<int>();
  platform::NotificationCenter::defaultCenter().addObserver(
      observer, platform::kTextFieldTextDidBeginEditing,
      [&](const platform::Notification&) { yBeforeKeyboard = form->view()->frame().y; });
  ASSERT_TRUE(form->field->becomeFirstResponder());
  EXPECT_EQ(yBeforeKeyboard, 64 - (328 - (504 - 236))) << "as for a 320 × 236 keyboard";
  EXPECT_EQ(form->view()->frame().y, 64 - (328 - 248)) << "then as for the real one";
  EXPECT_EQ(VLBaseViewController::keyboardSize(*form), (Size{320, 256}));

  // A later keyboard of another size moves the screen but is not remembered.
  platform::Keyboard::shared().show(*form->field);
  platform::Value info = {{platform::kKeyboardFrameEndUserInfoKey, platform::rectValue({0, 300, 320, 300})}};
  platform::NotificationCenter::defaultCenter().post(platform::kKeyboardWillShow, {}, info);
  EXPECT_EQ(form->view()->frame().y, 64 - (328 - 204));
  EXPECT_EQ(VLBaseViewController::keyboardSize(*form), (Size{320, 256}));

  // A field with its own input view replaces it with that view's size.
  form->field->setInputView(std::make_shared<platform::View>(Rect{0, 0, 320, 200}));
  VLBaseViewController::popKeyBoardUI(*form, {320, 256});
  EXPECT_EQ(VLBaseViewController::keyboardSize(*form), (Size{320, 200}));
}

TEST_F(BaseViewControllerTest, AScrollingScreenScrollsInsteadOfMoving) {
  auto form = showForm(400, true);  // bottom 430: 182 below the visible 248
  auto& scroll = static_cast<platform::ScrollView&>(*form->view());
  ASSERT_TRUE(form->field->becomeFirstResponder());
  EXPECT_EQ(scroll.contentOffset().y, 430 - 248);
  EXPECT_EQ(form->view()->frame().y, 64);

  auto high = showForm(10, true);
  ASSERT_TRUE(high->field->becomeFirstResponder());
  EXPECT_EQ(static_cast<platform::ScrollView&>(*high->view()).contentOffset().y, 0) << "never negative";
}

TEST_F(BaseViewControllerTest, HidingTheKeyboardPutsTheScreenBackAndTakesTheToolbarAway) {
  auto form = showForm(400);
  ASSERT_TRUE(screen.type("金额", "12"));
  EXPECT_LT(form->view()->frame().y, 64);
  ASSERT_TRUE(screen.tap("完成")) << screen.lastFailure();
  EXPECT_EQ(form->view()->frame().y, 64);
  EXPECT_FALSE(form->field->isFirstResponder());
  EXPECT_EQ(form->field->inputAccessoryView(), nullptr) << "until the screen installs it again";
  EXPECT_EQ(form->vlInputView(), nullptr);
  EXPECT_FALSE(platform::Keyboard::shared().isVisible());

  // The top inset is 0 when the bar is hidden.
  nav->setNavigationBarHidden(true);
  VLBaseViewController::keyBoardHide(*form, {});
  EXPECT_EQ(form->view()->frame().y, 0);
}

TEST_F(BaseViewControllerTest, ScreensGetABackButtonAndTitledRightButtons) {
  auto first = showForm(100);
  auto second = std::make_shared<FormScreen>(100, false);
  int closed = 0;
  nav->pushViewController(second, false);
  VLBaseViewController::addRightBarButtonByTitle(*second, "关闭", [&] { ++closed; });
  EXPECT_TRUE(screen.showsText("== 表单 ==\nbar: left [img:return]; right [关闭]\n"));
  ASSERT_TRUE(screen.tap("关闭"));
  EXPECT_EQ(closed, 1);
  ASSERT_TRUE(screen.tap("img:return"));
  EXPECT_EQ(nav->topViewController(), first);
}

TEST_F(BaseViewControllerTest, TheTopScreenIsFoundThroughTabsStacksAndPresentedScreens) {
  auto home = std::make_shared<platform::ViewController>();
  auto last = std::make_shared<platform::ViewController>();
  auto stack = std::make_shared<platform::NavigationController>(home);
  stack->pushViewController(last, false);
  auto tabs = std::make_shared<platform::TabBarController>();
  tabs->setViewControllers({stack, std::make_shared<platform::ViewController>()});
  window->setRootViewController(tabs);
  EXPECT_EQ(VLBaseViewController::topViewControllerWithViewController(nullptr), last);

  auto modal = std::make_shared<platform::ViewController>();
  ASSERT_TRUE(last->present(modal, false));
  EXPECT_EQ(VLBaseViewController::topViewControllerWithViewController(nullptr), modal);

  auto empty = std::make_shared<platform::NavigationController>();
  EXPECT_EQ(VLBaseViewController::topViewControllerWithViewController(empty), empty);

  // A tab bar without a selection is itself the top; the search does not start over at the
  // root (which is the same tab bar) for ever.
  screen.settle();
  modal->dismiss(false);
  screen.settle();
  tabs->setSelectedIndex(std::nullopt);
  EXPECT_EQ(VLBaseViewController::topViewControllerWithViewController(nullptr), tabs);
  auto overTabs = std::make_shared<platform::ViewController>();
  ASSERT_TRUE(tabs->present(overTabs, false));
  EXPECT_EQ(VLBaseViewController::topViewControllerWithViewController(nullptr), overTabs);

  platform::Application::shared().reset();
  EXPECT_EQ(VLBaseViewController::topViewControllerWithViewController(nullptr), nullptr);
}

TEST(BaseViewControllerFacts, FourInchRetinaModelsAreTheThirdAndFourthPhoneGenerations) {
  for (const char* yes : {"iPhone3,1", "iPhone4,1"}) EXPECT_TRUE(VLBaseViewController::is4InchRetinaModelName(yes)) << yes;
  for (const char* no : {"iPhone5,2", "iPhone", "iPad4,1", "x86_64", ""}) {
    EXPECT_FALSE(VLBaseViewController::is4InchRetinaModelName(no)) << no;
  }
}

}  // namespace
