// The screen text of a small screen, as the executable prints it.
#include <gtest/gtest.h>

#include "platform/ui/activity_indicator.h"
#include "platform/ui/alert_controller.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/switch.h"
#include "platform/ui/tab_bar_controller.h"
#include "platform/ui/tab_bar_item.h"
#include "platform/ui/text_field.h"
#include "platform/ui/view.h"
#include "tests/platform/ui/ui_test.h"

namespace platform::test {
namespace {

// LoginScreen builds its whole view in viewDidLoad, so phone, password and login are null until
// its view has loaded. The login button starts disabled. It is enabled only while the phone text
// is exactly 11 bytes long, for example the 11 ASCII digits typed later.
class LoginScreen : public ViewController {
 public:
  void viewDidLoad() override {
    setTitle("登录");
    navigationItem().setRightBarButtonItem(std::make_shared<BarButtonItem>("注册", BarButtonItemStyle::plain, [] {}));
    auto logo = std::make_shared<ImageView>(Image::named("logo"));
    auto welcome = std::make_shared<Label>();
    welcome->setText("欢迎使用");
    phone = std::make_shared<TextField>();
    phone->setPlaceholder("手机号");
    password = std::make_shared<TextField>();
    password->setPlaceholder("密码");
    password->setSecureTextEntry(true);
    auto remember = std::make_shared<Switch>();
    remember->setAccessibilityLabel("记住密码");
    login = std::make_shared<Button>();
    login->setTitle("登录");
    login->setEnabled(false);
    auto hidden = std::make_shared<Label>();
    hidden->setText("never shown");
    hidden->setHidden(true);
    auto busy = std::make_shared<ActivityIndicator>();
    // Subviews are added in this order, and the expected text lists them in the same order. The
    // image view and the hidden label have no line of their own.
    for (auto v : std::vector<std::shared_ptr<View>>{logo, welcome, phone, password, remember, login, hidden, busy}) {
      view()->addSubview(v);
    }
    busy->startAnimating();
    // The action captures this and reads phone and login on each change. Only edits made as
    // editingChanged events re-check the length.
    phone->addAction(ControlEvent::editingChanged, [this](Control&) { login->setEnabled(phone->text().size() == 11); });
  }
  std::shared_ptr<TextField> phone;
  std::shared_ptr<TextField> password;
  std::shared_ptr<Button> login;
};

TEST_F(UITest, TheRendererWritesOneLinePerThingAPersonSees) {
  auto login = std::make_shared<LoginScreen>();
  auto nav = std::make_shared<NavigationController>(login);
  // The tab line takes each tab's title: the navigation controller's tab is titled through its tab
  // bar item, and the plain screen's tab through its own title. Index 1 marks the second tab with
  // asterisks.
  nav->tabBarItem().setTitle("我的");
  auto home = std::make_shared<ViewController>();
  home->setTitle("首页");
  auto tabs = std::make_shared<TabBarController>();
  tabs->setViewControllers({home, nav});
  tabs->setSelectedIndex(1);
  window->setRootViewController(tabs);

  // The title line and the bar come from the navigation controller around the login screen. The
  // root of a stack has no back button, so the bar shows only its right item. The tab line comes
  // last.
  EXPECT_EQ(screen.renderScreen(),
            "== 登录 ==\n"
            "bar: right [注册]\n"
            "欢迎使用\n"
            "field 手机号: _\n"
            "field 密码: _\n"
            "switch 记住密码: off\n"
            "[登录] (disabled)\n"
            "(busy)\n"
            "tabs: 首页 | *我的*\n");

  // Typing finds each field by its placeholder. The 11 digits enable the login button, and the
  // password field is left editing.
  ASSERT_TRUE(screen.type("手机号", "13800138000"));
  ASSERT_TRUE(screen.type("密码", "pass"));
  ASSERT_TRUE(screen.toggleSwitch("记住密码"));
  auto alert = AlertController::create("提示", "密码错误");
  alert->addAction(std::make_shared<AlertAction>("重试", AlertActionStyle::cancel));
  alert->addAction(std::make_shared<AlertAction>("找回密码", AlertActionStyle::defaultStyle));
  login->present(alert, true);
  screen.settle();

  // In the expected text the password shows one bullet per character. The alert follows a "--"
  // separator, and the keyboard line for the field being edited comes last.
  EXPECT_EQ(screen.renderScreen(),
            "== 登录 ==\n"
            "bar: right [注册]\n"
            "欢迎使用\n"
            "field 手机号: 13800138000\n"
            "field 密码: •••• (editing)\n"
            "switch 记住密码: on\n"
            "[登录]\n"
            "(busy)\n"
            "tabs: 首页 | *我的*\n"
            "--\n"
            "+-- 提示\n"
            "| 密码错误\n"
            "+-- [重试] [找回密码]\n"
            "keyboard: default\n");
  // While the alert is up, a tap on the screen beneath is refused. Answering with the cancel
  // action "重试" takes the alert away, and the same tap then succeeds.
  EXPECT_FALSE(screen.tap("登录")) << "the alert covers the screen";
  ASSERT_TRUE(screen.answerAlert("重试"));
  EXPECT_TRUE(screen.tap("登录")) << screen.lastFailure();
}

}  // namespace
}  // namespace platform::test
