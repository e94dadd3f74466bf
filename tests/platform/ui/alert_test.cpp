// Alerts and action sheets answered by a person.
#include <gtest/gtest.h>

#include "platform/ui/alert_controller.h"
#include "platform/ui/text_field.h"
#include "tests/platform/ui/ui_test.h"

namespace platform::test {
namespace {

// Each test gets a plain root view controller in the window to present alerts from.
class AlertTest : public UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    root = std::make_shared<ViewController>();
    window->setRootViewController(root);
  }
  std::shared_ptr<ViewController> root;
};

// The handler checks root's presented controller, which proves the alert is gone before the
// handler runs. After that, both tapAction and answerAlert must refuse a second answer.
TEST_F(AlertTest, TheHandlerRunsOnceTheAlertHasGone) {
  auto alert = AlertController::create("提示", "请连接刷卡器");
  std::vector<std::string> tapped;
  bool presenterFreeInHandler = false;
  alert->addAction(std::make_shared<AlertAction>("取消", AlertActionStyle::cancel,
                                                 [&](AlertAction& a) { tapped.push_back(a.title()); }));
  alert->addAction(std::make_shared<AlertAction>("确定", AlertActionStyle::defaultStyle, [&](AlertAction& a) {
    tapped.push_back(a.title());
    presenterFreeInHandler = root->presentedViewController() == nullptr;
  }));
  ASSERT_TRUE(root->present(alert, true));
  EXPECT_EQ(screen.alert(), alert);

  ASSERT_TRUE(screen.answerAlert("确定")) << screen.lastFailure();
  EXPECT_EQ(tapped, std::vector<std::string>{"确定"});
  EXPECT_TRUE(presenterFreeInHandler) << "a handler may present the next screen";
  EXPECT_FALSE(screen.alert());
  EXPECT_FALSE(alert->tapAction("取消")) << "answered once";
  EXPECT_FALSE(screen.answerAlert("取消"));
}

TEST_F(AlertTest, OnlyEnabledButtonsOfTheAlertOnTopCanBeTapped) {
  auto sheet = AlertController::create("选择照片", std::nullopt, AlertControllerStyle::actionSheet);
  int taken = 0;
  auto camera = std::make_shared<AlertAction>("拍照", AlertActionStyle::defaultStyle, [&](AlertAction&) { ++taken; });
  camera->setEnabled(false);
  sheet->addAction(camera);
  sheet->addAction(std::make_shared<AlertAction>("取消", AlertActionStyle::cancel));
  ASSERT_TRUE(root->present(sheet, false));
  // Pending UI work is settled first so the rendered text shows the sheet as presented.
  screen.settle();
  // The disabled action is still listed but marked, and answerAlert refuses it just as it refuses
  // an unknown title.
  EXPECT_EQ(screen.renderScreen(), "+-- sheet: 选择照片\n| [拍照] (disabled)\n| [取消]\n+--\n");
  EXPECT_FALSE(screen.answerAlert("拍照"));
  EXPECT_FALSE(screen.answerAlert("删除"));
  EXPECT_EQ(taken, 0);
  // The generic tap reaches the sheet's buttons too.
  EXPECT_TRUE(screen.tap("取消")) << screen.lastFailure();
  EXPECT_FALSE(screen.alert());
}

TEST_F(AlertTest, AFieldInAnAlertTakesText) {
  auto alert = AlertController::create("登录", "请输入密码");
  // Secure entry makes the six typed digits render as six bullets.
  alert->addTextField([](TextField& f) {
    f.setPlaceholder("密码");
    f.setSecureTextEntry(true);
  });
  std::string entered;
  alert->addAction(std::make_shared<AlertAction>("确定", AlertActionStyle::defaultStyle,
                                                 [&](AlertAction&) { entered = alert->textFields()[0]->text(); }));
  ASSERT_TRUE(root->present(alert, true));
  ASSERT_TRUE(screen.type("密码", "123456")) << screen.lastFailure();
  EXPECT_TRUE(screen.showsText("| field 密码: •••••• (editing)"));
  ASSERT_TRUE(screen.answerAlert("确定"));
  EXPECT_EQ(entered, "123456");
}

}  // namespace
}  // namespace platform::test
