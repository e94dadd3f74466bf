// The reader-serial validation as a screen runs it: the flow hands its alerts to the screen,
// the screen's alert presenter shows them, and the person answers them.
#include <gtest/gtest.h>

#include "app/core/models/account_model.h"
#include "app/swiper/status/pos_device_model.h"
#include "app/swiper/validation/csn_validate_controller.h"
#include "app/widgets/alert/alert_data.h"
#include "app/widgets/alert/vl_alert_controller.h"
#include "platform/location/location_services.h"
#include "platform/ui/animation.h"
#include "platform/ui/driver/screen_driver.h"
#include "platform/ui/view_controller.h"
#include "platform/ui/window.h"
#include "tests/fixtures/app_fixture.h"

namespace velmora::test {
namespace {

using sim::SwiperState;

// The screen that owns the reader: waiting text and alerts through its own presenter, and a
// note of how the flow ended.
class ValidatingScreen : public platform::ViewController, public CSNValidateDelegate {
 public:
  // Presenter built on this screen in SetUp; the flow's waiting text and alerts go through it.
  std::shared_ptr<VLAlertController> alerts;
  // One entry per delegate call, in order: will:type, alert:type:message, succ, faild or cancel;
  // tests compare the whole list to check the order of calls.
  std::vector<std::string> events;

  // Shows the waiting text for the request about to start; the tests see type 0 before the status
  // check and type 1 before the binding.
  void csnControllerWillReuqestType(CSNValidateController&, int64_t type) override {
    events.push_back("will:" + std::to_string(type));
    alerts->showWaiting(CSNValidateController::validateRequestMessageByRequestType(type));
  }
  // The waiting text is removed before the alert goes up, so the driver finds only the alert.
  void csnControllerDidRequestType(CSNValidateController&, int64_t type,
                                   const std::shared_ptr<AlertData>& data) override {
    events.push_back("alert:" + std::to_string(type) + ":" + data->message());
    alerts->removeWaiting();
    alerts->showAlertWithData(data);
  }
  void csnControllerDidSuccFinsh(CSNValidateController&) override { events.push_back("succ"); }
  void csnControllerDidFaildFinsh(CSNValidateController&) override { events.push_back("faild"); }
  void csnControllerDidCancelValidate(CSNValidateController&) override { events.push_back("cancel"); }
};

class CSNValidateTest : public AppTest {
 protected:
  // The alert presenter is built on the screen before the screen becomes the window's root, and
  // the driver wraps the window only after it is visible.
  void SetUp() override {
    AppTest::SetUp();
    locateAtOnce();
    ASSERT_TRUE(login().succ);
    platform::UIAnimation::setTimeScale(0);
    window = std::make_shared<platform::Window>();
    screenCtrl = std::make_shared<ValidatingScreen>();
    screenCtrl->alerts = VLAlertController::initWithViewController(screenCtrl);
    window->setRootViewController(screenCtrl);
    window->makeKeyAndVisible();
    driver = std::make_unique<platform::ScreenDriver>(window);
  }
  // The validator goes first, before the screen it reports to.
  void TearDown() override {
    validator.reset();
    driver.reset();
    window.reset();
    screenCtrl.reset();
    AppTest::TearDown();
  }

  // Creates and starts a validation in one call, replacing any validator kept from an earlier
  // start.
  void start(const std::string& csn) {
    validator = CSNValidateController::validateCsn(csn, screenCtrl);
  }
  // True once the event appears anywhere in the log, not only as its last entry; false after ten
  // seconds.
  bool waitForEvent(const std::string& event) {
    return platform::RunLoop::main().runUntil(
        [&] {
          for (const auto& e : screenCtrl->events)
            if (e == event) return true;
          return false;
        },
        std::chrono::seconds(10));
  }
  // Needs an alert on a settled screen and the text somewhere on that screen.
  bool waitForAlert(const std::string& message) {
    return platform::RunLoop::main().runUntil(
        [&] { return driver->settle() && driver->alert() && driver->showsText(message); }, std::chrono::seconds(10));
  }

  std::shared_ptr<platform::Window> window;
  std::shared_ptr<ValidatingScreen> screenCtrl;
  std::unique_ptr<platform::ScreenDriver> driver;
  std::shared_ptr<CSNValidateController> validator;
};

// A reader the gateway holds as bound reports success with only the status request's waiting text
// and no alert, and the validator then accepts this CSN and no other.
TEST_F(CSNValidateTest, ABoundReaderSucceedsWithoutAnyAlertAndIsRememberedForTheScreen) {
  gateway->setSwiperState("CSN-OK", SwiperState::bound, "demo01");
  start("CSN-OK");
  EXPECT_TRUE(validator->isProcessing());
  ASSERT_TRUE(waitForEvent("succ"));
  EXPECT_EQ(screenCtrl->events, (std::vector<std::string>{"will:0", "succ"}));
  EXPECT_FALSE(validator->isProcessing());
  EXPECT_TRUE(validator->isValideLocationResult());
  EXPECT_TRUE(validator->isValideCsn("CSN-OK"));
  EXPECT_FALSE(validator->isValideCsn("CSN-OTHER"));
  EXPECT_FALSE(driver->alert());
}

// No state is set for CSN-NEW and the flow offers the binding: the bind button sends one bind
// request, and success is reported only after the bind-success alert is confirmed.
TEST_F(CSNValidateTest, AnUnboundReaderIsOfferedTheBindingAndBindsOnTheButton) {
  start("CSN-NEW");
  ASSERT_TRUE(waitForAlert("刷卡器未绑定，需要立即绑定吗？"));
  EXPECT_FALSE(validator->isProcessing());  // a new start would be accepted while the offer shows
  ASSERT_TRUE(driver->answerAlert("绑定")) << driver->lastFailure();
  ASSERT_TRUE(waitForAlert("刷卡器绑定成功"));
  EXPECT_EQ(requestCount("tvkBindSwiper.do"), 1u);
  // Success must not have been reported before the confirmation.
  EXPECT_TRUE(screenCtrl->events.empty() || screenCtrl->events.back() != "succ");
  ASSERT_TRUE(driver->answerAlert("确定")) << driver->lastFailure();
  ASSERT_TRUE(waitForEvent("succ"));
  EXPECT_EQ(screenCtrl->events, (std::vector<std::string>{"will:0", "alert:0:刷卡器未绑定，需要立即绑定吗？", "will:1",
                                                          "alert:1:刷卡器绑定成功", "succ"}));
  EXPECT_EQ(gateway->swiperState("CSN-NEW")->state, SwiperState::bound);
  EXPECT_TRUE(validator->isValideCsn("CSN-NEW"));
}

// Declining the offer ends in failure with the binding marked as cancelled and no bind request
// sent.
TEST_F(CSNValidateTest, RefusingTheBindingOfferFailsTheFlow) {
  start("CSN-NEW");
  ASSERT_TRUE(waitForAlert("刷卡器未绑定，需要立即绑定吗？"));
  ASSERT_TRUE(driver->answerAlert("取消"));
  ASSERT_TRUE(waitForEvent("faild"));
  EXPECT_TRUE(validator->isCanncelBinding());
  EXPECT_EQ(requestCount("tvkBindSwiper.do"), 0u);
}

// Three gateway states that forbid the reader: each shows an alert without the binding offer, and
// confirming it ends in failure marked as a cancelled binding, with the location judged valid and
// no bind request sent.
TEST_F(CSNValidateTest, AReaderThatMayNotServeShowsTheGatewaysTextAndFails) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
    const char* text;
  };
  const Case cases[] = {
      {"bound elsewhere", [&] { gateway->setSwiperState("CSN-X", SwiperState::bound, "other01"); }, "刷卡器已绑定到其他用户"},
      {"lost", [&] { gateway->setSwiperState("CSN-X", SwiperState::lost); }, "刷卡器已挂失"},
      {"unbound, merchant information incomplete",
       [&] {
         gateway->setSwiperState("CSN-X", SwiperState::unbound);
         account()->accountStatus = 1;
       },
       nullptr},
  };
  // CSN-X and the account status are shared across cases, so each case sets the state it needs and
  // the account status is put back to 0 at the end of the iteration.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    screenCtrl->events.clear();
    c.arrange();
    start("CSN-X");
    ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return driver->settle() && driver->alert(); },
                                                   std::chrono::seconds(10)));
    // For the incomplete-merchant case only the presence of an alert is checked, not its text.
    if (c.text) {
      EXPECT_TRUE(driver->showsText(c.text)) << driver->renderScreen();
    }
    EXPECT_FALSE(driver->showsText("需要立即绑定")) << driver->renderScreen();
    ASSERT_TRUE(driver->answerAlert("确定"));
    ASSERT_TRUE(waitForEvent("faild"));
    EXPECT_TRUE(validator->isCanncelBinding());
    EXPECT_TRUE(validator->isValideLocationResult());
    EXPECT_EQ(requestCount("tvkBindSwiper.do"), 0u);
    account()->accountStatus = 0;
  }
}

// With location services off the flow stops before asking the gateway, so no status request is
// sent; the failure comes with the location marked invalid and the binding not marked cancelled,
// which tells it apart from a refused reader.
TEST_F(CSNValidateTest, ALocationFailureShowsItsTextAndTellsTheScreenTheReaderWasNotJudged) {
  platform::LocationServices::shared().setEnabled(false);
  start("CSN-OK");
  ASSERT_TRUE(waitForAlert("获取地理位置失败，请至信号良好处再次获取。"));
  ASSERT_TRUE(driver->answerAlert("确定"));
  ASSERT_TRUE(waitForEvent("faild"));
  EXPECT_FALSE(validator->isValideLocationResult());
  EXPECT_FALSE(validator->isCanncelBinding());
  EXPECT_EQ(requestCount("tvkGetSwiperStatus.do"), 0u);
}

// A cancel while the location fix is held back or while the delayed status reply is pending: the
// cancel is reported at once, the CSN is cleared, and nothing follows later, neither another event
// nor a failure alert.
TEST_F(CSNValidateTest, ACancelWhileTheRequestIsInFlightShowsNoFailureAlert) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
  };
  const Case cases[] = {
      {"waiting for the place", [] { platform::LocationServices::shared().setFixesHeld(true); }},
      {"status request sent", [&] { gateway->injectDelay(std::chrono::milliseconds(300)); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    screenCtrl->events.clear();
    c.arrange();
    start("CSN-SLOW");
    const bool sent = std::string(c.name) == "status request sent";
    // In the delayed case the cancel waits until the status request has reached the gateway.
    if (sent) {
      // In flight: the gateway has the request and holds its reply back.
      ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return requestCount("tvkGetSwiperStatus.do") > 0; },
                                                     std::chrono::seconds(10)));
    }
    // The model is taken before the cancel so the test can still watch the request it was running.
    const auto cancelledModel = validator->deviceModel();
    validator->canncelValidateCsn();
    EXPECT_EQ(screenCtrl->events, (std::vector<std::string>{"will:0", "cancel"}));
    EXPECT_FALSE(validator->isProcessing());
    EXPECT_FALSE(validator->csn().has_value());
    if (sent) {
      // The cancelled request still ends, as a failure of its own model.
      ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return cancelledModel->errorMessage().has_value(); },
                                                     std::chrono::seconds(10)));
    }
    // Draining and settling lets any late reply be handled before the log is checked again.
    platform::RunLoop::main().drain();
    driver->settle();
    EXPECT_EQ(screenCtrl->events, (std::vector<std::string>{"will:0", "cancel"}));
    // The waiting text from will:0 is still up after the cancel; removing it here leaves only a
    // real alert to be found.
    screenCtrl->alerts->removeWaiting();
    driver->settle();
    EXPECT_FALSE(driver->alert()) << driver->renderScreen();
    // Both faults are cleared in each iteration so the next case starts without them.
    platform::LocationServices::shared().setFixesHeld(false);
    gateway->clearFaults();
  }
}

// The second start comes while the first is still processing and changes nothing: the CSN stays
// CSN-A and the log shows a single run.
TEST_F(CSNValidateTest, ASecondStartWhileValidatingIsIgnored) {
  gateway->setSwiperState("CSN-A", SwiperState::bound, "demo01");
  start("CSN-A");
  validator->startValidateWithCsn("CSN-B");
  ASSERT_TRUE(waitForEvent("succ"));
  EXPECT_EQ(validator->csn(), "CSN-A");
  EXPECT_EQ(screenCtrl->events, (std::vector<std::string>{"will:0", "succ"}));
}

// A delegate reporting no implemented messages receives none of the callbacks, so the end can only
// be seen through isProcessing.
TEST_F(CSNValidateTest, ADelegateThatImplementsNothingLetsTheFlowEndSilently) {
  struct Silent : CSNValidateDelegate {
    unsigned implementedCsnMessages() const override { return 0; }
  };
  auto silent = std::make_shared<Silent>();
  gateway->setSwiperState("CSN-OK", SwiperState::bound, "demo01");
  validator = CSNValidateController::validateCsn("CSN-OK", silent);
  ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return !validator->isProcessing(); }, std::chrono::seconds(10)));
  EXPECT_TRUE(validator->isValideCsn("CSN-OK"));
  // A request type the other tests never use still gets a waiting text.
  EXPECT_EQ(CSNValidateController::validateRequestMessageByRequestType(7), "正在加载");
}

}  // namespace
}  // namespace velmora::test
