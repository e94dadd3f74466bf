// The per-screen presenter: alerts and toasts, the waiting overlay, stepped progress, the
// must-operate block, and calls from other threads.
#include <gtest/gtest.h>

#include <thread>

#include "app/widgets/alert/alert_data.h"
#include "app/widgets/alert/vl_alert_controller.h"
#include "app/widgets/alert/vl_alert_progress_view.h"
#include "app/widgets/alert/vl_waitting_view.h"
#include "app/widgets/views/vl_progress_view.h"
#include "platform/foundation/device.h"
#include "platform/ui/alert_controller.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/screen.h"
#include "tests/platform/ui/ui_test.h"

namespace {

// A screen whose methods the alert buttons name.
class ReaderScreen : public platform::ViewController {
 public:
  // The alert buttons name these selectors by string. Each selector records its own name in calls,
  // so a test can check which method an answered alert ran and in what order.
  ReaderScreen() {
    defineSelector("deviceNotPlug", [this] { calls.push_back("deviceNotPlug"); });
    defineSelector("retry", [this] { calls.push_back("retry"); });
  }
  // These are the names of the selectors run so far, in call order. A test that loops over cases
  // clears this list before each case.
  std::vector<std::string> calls;
};

// Each test gets a fresh ReaderScreen as the window's root and a presenter bound to it. Alerts are
// then presented from that screen, which the later check on stage->presentedViewController()
// relies on.
class AlertPresenterTest : public platform::test::UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    stage = std::make_shared<ReaderScreen>();
    window->setRootViewController(stage);
    alerts = VLAlertController::alertWithStageController(stage);
  }
  std::shared_ptr<ReaderScreen> stage;
  std::shared_ptr<VLAlertController> alerts;
};

// The toast is checked again after ten fake minutes, which shows it does not dismiss itself on a
// timer; only answering 确定 removes it. Because that default button carries no method, mAlertData
// stays set afterwards, unlike an answer by a command button.
TEST_F(AlertPresenterTest, AToastIsAnAlertThatStaysUntilAnswered) {
  velmora::test::FakeClockScope clock;
  alerts->showToast("交易成功");
  screen.settle();
  clock.advance(std::chrono::minutes(10));
  screen.settle();
  EXPECT_EQ(screen.renderScreen(), "+-- 提示\n| 交易成功\n+-- [确定]\n");
  ASSERT_TRUE(screen.answerAlert("确定"));
  EXPECT_FALSE(screen.alert());
  EXPECT_TRUE(alerts->mAlertData()) << "the default button answers nothing";

  // Below system version 8 the same alert has no title.
  platform::Device::setSystemVersion("7.1");
  // At version 7.1 the toast renders with an empty title line. Then an empty-title showAlert is
  // repeated after the version returns to 9.0, and it settles with the 提示 title. So the title is
  // decided from the version current when the alert is shown.
  alerts->showToast("交易成功");
  EXPECT_EQ(screen.renderScreen(), "+--\n| 交易成功\n+-- [确定]\n");
  alerts->showAlert("", "金额有误");
  platform::Device::setSystemVersion("9.0");
  alerts->showAlert("", "金额有误");
  screen.settle();
  EXPECT_EQ(screen.renderScreen(), "+-- 提示\n| 金额有误\n+-- [确定]\n");
}

// Three item lists are tried: one title and method pair, a pair followed by a lone title, and no
// items. All three render a single 确定 button, so the trailing unpaired title adds no button and an
// empty list falls back to the default button.
TEST_F(AlertPresenterTest, ButtonsBuiltFromTitleAndMethodPairsRunTheMethodOnTheTarget) {
  struct Case {
    std::vector<std::string> items;
    std::string render;
  } cases[] = {
      {{"确定", "deviceNotPlug"}, "+-- 提示\n| 请插入刷卡器\n+-- [确定]\n"},
      {{"确定", "deviceNotPlug", "取消"}, "+-- 提示\n| 请插入刷卡器\n+-- [确定]\n"},
      {{}, "+-- 提示\n| 请插入刷卡器\n+-- [确定]\n"},
  };
  for (const auto& c : cases) {
    stage->calls.clear();
    auto data = AlertData::alertDataTarget(stage, "", "请插入刷卡器", c.items);
    // alertDataTarget gives alert type 0 for each of these item lists.
    EXPECT_EQ(data->alertType(), 0);
    alerts->showAlertWithData(data);
    EXPECT_EQ(screen.renderScreen(), c.render);
    ASSERT_TRUE(screen.answerAlert("确定"));
    // Answering runs deviceNotPlug once when a pair was given. The default button of the empty
    // case runs nothing.
    EXPECT_EQ(stage->calls, c.items.empty() ? std::vector<std::string>{} : std::vector<std::string>{"deviceNotPlug"});
    // mAlertData is cleared exactly when a command button answered. The default button leaves it
    // in place.
    EXPECT_EQ(alerts->mAlertData() == nullptr, !c.items.empty()) << "only a command button answers the alert";
  }

  // A method the target does not have is skipped, and the alert still counts as answered.
  alerts->showAlertWithData(AlertData::initAlertData(stage, "提示", "x", {AlertCommandData("好", "noSuchMethod")}));
  // The unknown selector is passed over, so nothing is recorded in calls, and the alert data is
  // still cleared.
  ASSERT_TRUE(screen.answerAlert("好"));
  EXPECT_EQ(alerts->mAlertData(), nullptr);
}

TEST_F(AlertPresenterTest, ANewAlertReplacesTheAlertTheWaitingOverlayAndTheProgress) {
  alerts->showWaiting("正在验证刷卡器...");
  // A second showWaiting replaces the message of the first rather than stacking another overlay,
  // so only one waiting line renders.
  alerts->showWaiting("正在绑定刷卡器...");
  EXPECT_EQ(screen.renderScreen(), "(waiting) 正在绑定刷卡器...\n");
  alerts->showProgress("上传照片", 4);
  screen.settle();
  ASSERT_TRUE(alerts->progressView());

  // A one-argument showAlert is enough to drop both the waiting overlay and the stepped progress
  // at once.
  alerts->showAlert("绑定失败");
  EXPECT_FALSE(alerts->waittingView());
  EXPECT_FALSE(alerts->progressView());
  // Shown at once, and replaced while it is still coming in.
  alerts->showAlert("提示", "网络连接异常，请稍候再试！");
  screen.settle();
  EXPECT_EQ(screen.renderScreen(), "+-- 提示\n| 网络连接异常，请稍候再试！\n+-- [确定]\n");
  // The presenting screen is stage, and what it presents is the presenter's own alert controller.
  EXPECT_EQ(stage->presentedViewController(), alerts->mAlertController());

  alerts->showWaiting("正在加载");
  alerts->showProgress("上传照片", 2);
  screen.settle();
  // removeWaiting also takes away the progress view. The alert still up is removed only by the
  // removeAlert that follows, once it settles.
  alerts->removeWaiting();
  EXPECT_FALSE(alerts->progressView()) << "removing the waiting overlay removes the progress too";
  EXPECT_FALSE(screen.showsText("正在加载"));
  alerts->removeAlert();
  screen.settle();
  EXPECT_FALSE(screen.alert());
}

TEST_F(AlertPresenterTest, TheWaitingBoxGrowsWithItsMessageAndCoversTheScreen) {
  auto next = std::make_shared<platform::Button>();
  next->setTitle("继续");
  stage->view()->addSubview(next);
  alerts->showWaiting("正在加载");
  auto shortBox = alerts->waittingView()->box()->frame();
  EXPECT_EQ(shortBox.height, 50);
  EXPECT_EQ(alerts->waittingView()->frame(), platform::Screen::main().bounds());
  alerts->showWaiting("正在上传第一张照片，正在上传第二张照片，正在上传第三张照片，请稍候");
  EXPECT_GT(alerts->waittingView()->box()->frame().height, 50);
  EXPECT_EQ(screen.renderScreen(), "[继续]\n--\n(waiting) 正在上传第一张照片，正在上传第二张照片，正在上传第三张照片，请稍候\n");
  EXPECT_FALSE(screen.tap("继续")) << "the overlay covers the window";
  alerts->removeWaiting();
  EXPECT_TRUE(screen.tap("继续"));
}

// With 3 steps each update adds a third: 1/3, 2/3 and 3/3 show as 33%, 66% and 100%. So 66.67 is
// cut to 66, not rounded. A fourth update past the last step stays at 100%, and the bar stays at
// exactly 1.
TEST_F(AlertPresenterTest, ProgressAdvancesByExactSteps) {
  alerts->showProgress("正在上传", 3);
  auto progress = alerts->progressView();
  ASSERT_TRUE(progress);
  EXPECT_EQ(progress->msglabel()->text(), "正在上传");
  std::vector<std::string> labels;
  for (int i = 0; i < 4; ++i) {
    progress->updateProgress();
    labels.push_back(progress->msglabel()->text());
  }
  EXPECT_EQ(labels, (std::vector<std::string>{"当前完成进度：33%", "当前完成进度：66%", "当前完成进度：100%",
                                              "当前完成进度：100%"}));
  EXPECT_EQ(progress->curProgressView()->progress(), 1);

  // Steps of two decimals would add nothing from 200 steps on; exact steps fill in as many
  // updates as there are steps.
  for (unsigned steps : {12u, 150u, 200u, 1000u}) {
    auto many = VLAlertProgressView::initProgressViewWithTitle("照片", steps);
    for (unsigned i = 1; i < steps; ++i) many->updateProgress();
    EXPECT_LT(many->progress(), 1) << steps;
    EXPECT_GT(many->progress(), 0) << steps;
    many->updateProgress();
    EXPECT_EQ(many->progress(), 1) << steps;
  }

  // Given a text, updateProgress shows that text in place of the percentage but still advances by
  // one step: 1 of 4 steps gives 0.25.
  progress = VLAlertProgressView::initProgressViewWithTitle("照片", 4);
  progress->updateProgress("第1张已上传");
  EXPECT_EQ(progress->msglabel()->text(), "第1张已上传");
  EXPECT_DOUBLE_EQ(progress->curProgressView()->progress(), 0.25);
}

// While the must-operate alert is up, a later toast, the progress and removeAlert are all held
// back. isBlocked reports this, no progress view is made, and the same alert controller stays on
// screen. showWaiting is not held back.
TEST_F(AlertPresenterTest, AMustOperateAlertHoldsThePresenterUntilOneOfItsButtonsIsTapped) {
  auto must = AlertData::initAlertData(stage, "提示", "请先绑定刷卡器", {AlertCommandData("重试", "retry")});
  must->setIsMustOperate(true);
  alerts->showAlertWithData(must);
  alerts->showToast("被挡住的提示");
  alerts->showProgress("上传", 2);
  alerts->removeAlert();
  screen.settle();
  EXPECT_TRUE(alerts->isBlocked());
  EXPECT_FALSE(alerts->progressView());
  EXPECT_EQ(screen.alert(), alerts->mAlertController());
  EXPECT_TRUE(screen.showsText("请先绑定刷卡器"));
  alerts->showWaiting("仍可等待");
  EXPECT_TRUE(alerts->waittingView());
  alerts->removeWaiting();

  // The method of the tapped button may itself show the next alert; it shows, and its own
  // buttons work.
  stage->defineSelector("retry", [this] {
    stage->calls.push_back("retry");
    alerts->showAlertWithData(AlertData::initAlertData(stage, "提示", "再试一次？", {AlertCommandData("好", "deviceNotPlug")}));
  });
  ASSERT_TRUE(screen.answerAlert("重试"));
  EXPECT_TRUE(screen.showsText("再试一次？"));
  ASSERT_TRUE(screen.answerAlert("好"));
  EXPECT_EQ(stage->calls, (std::vector<std::string>{"retry", "deviceNotPlug"}));
  EXPECT_FALSE(alerts->isBlocked());
}

// Below version 8 the answer is matched by button index. Tapping the second button, 绑定, runs the
// second pair's method retry, not the first pair's, and clears the alert data.
TEST_F(AlertPresenterTest, BelowVersionEightTheButtonIndexPicksTheMethod) {
  platform::Device::setSystemVersion("7.0");
  alerts->showAlertWithData(AlertData::initAlertData(
      stage, "", "刷卡器未绑定", {AlertCommandData("取消", "deviceNotPlug"), AlertCommandData("绑定", "retry")}));
  EXPECT_EQ(screen.renderScreen(), "+--\n| 刷卡器未绑定\n+-- [取消] [绑定]\n");
  ASSERT_TRUE(screen.answerAlert("绑定"));
  EXPECT_EQ(stage->calls, std::vector<std::string>{"retry"});
  EXPECT_EQ(alerts->mAlertData(), nullptr);
}

// showWaiting on the worker returns only once the main thread has built the view, so waittingView
// is already set when the worker reads it. The main thread must pump until the alert appears
// before joining. Joining first would leave each thread waiting on the other.
TEST_F(AlertPresenterTest, OtherThreadsMayCallItAndTheViewWorkHappensOnTheMainThread) {
  bool waitingShown = false;
  std::thread worker([&] {
    alerts->showWaiting("正在加载");  // waits for the main thread
    waitingShown = alerts->waittingView() != nullptr;
    alerts->showAlert("网络连接异常");
  });
  ASSERT_TRUE(velmora::test::pumpUntil([&] { return screen.alert() != nullptr; }));
  worker.join();
  EXPECT_TRUE(waitingShown);
  // The alert shown from the worker also removed the waiting overlay, just as showAlert does on
  // the main thread.
  EXPECT_FALSE(alerts->waittingView());
  EXPECT_TRUE(screen.showsText("网络连接异常"));

  // A presenter whose screen has gone shows nothing and does not fail.
  auto orphan = VLAlertController::alertWithStageController(std::make_shared<platform::ViewController>());
  orphan->showAlert("无处显示");
  orphan->removeAlert();
  orphan->removeWaiting();
}

}  // namespace
