// The validation that owns the swipe wizard: a connected reader is checked with the simulated
// gateway before the wizard is shown, an unbound one is offered the binding, a failed location
// is offered again, and the completion block hears the outcome once.
#include <gtest/gtest.h>

#include "app/core/app/golable_attribute.h"
#include "app/swiper/base_swiper.h"
#include "app/swiper/status/pos_device_model.h"
#include "app/swiper/steps/swiper_wizard_scenes.h"
#include "app/swiper/swiper_context.h"
#include "app/swiper/swiper_registry.h"
#include "app/swiper/swiper_service.h"
#include "app/swiper/validation/vl_swipe_wizard_csn_validate_controller.h"
#include "app/widgets/alert/vl_alert_controller.h"
#include "platform/location/location_services.h"
#include "platform/ui/animation.h"
#include "platform/ui/driver/screen_driver.h"
#include "platform/ui/window.h"
#include "tests/fixtures/app_fixture.h"

namespace velmora::test {
namespace {

using sim::SwiperState;

// The driver class name is also the registry key registered in SetUp and the "swiper" entry of the
// device definition, so the service built from that definition constructs ConnectedReader;
// TearDown unregisters the same key.
constexpr const char* kReaderClass = "ValidationConnectedReader";
// The serial the reader reports; each test seeds the simulated gateway under this key, and the
// wizard's serial question is asked about the same value.
constexpr const char* kSerial = "CSN-WIZ-01";

// A reader that is connected with a known serial and never reads a card.
class ConnectedReader : public VLBaseSwiper {
 public:
  // Setting the capability and serial in the constructor means the serial is known before any
  // connection step, so validation can ask the gateway straight away.
  explicit ConnectedReader(platform::Value config) : VLBaseSwiper(kReaderClass, config) {
    setCapability(VLSwiperCapabilityMagcard);
    setCsn(kSerial);
  }
  // Reporting connected unconditionally means validation needs no connecting step before the
  // gateway check.
  bool isConnected() override { return true; }
  void swipe(VLSwiperCompletion complete) override {
    // The operation yields a null result, so no card is ever produced; these tests never reach a
    // reading.
    doOperation([]() -> VLSwiperResultRef { return nullptr; }, std::move(complete));
  }
};

// Stands in for the screen that owns validation; counting cancels shows that wizard outcomes after
// a successful validation reach this delegate instead of the completion block.
class TargetScreen : public platform::ViewController, public SwipeWizardsControllerDelegate {
 public:
  int cancels = 0;
  void userDidCancelSwipeController(SwipeWizardsController&) override { ++cancels; }
};

// Returning false from the loaded-serial hook keeps the wizard from being presented, yet
// ADelegateMayKeepTheWizardFromShowing expects the block to report success.
class Veto : public CSNValdiateControllerDelegate {
 public:
  std::optional<bool> csnValidatorLoadedCsn(VLSwipeWizardCSNValidateController&, const std::string&,
                                            const std::shared_ptr<VLPOSDeviceModel>&) override {
    return false;
  }
};

// One entry per run of the completion block, so a test can check both that it ran exactly once and
// what it reported.
struct BlockCall {
  bool succ;
  std::optional<std::string> description;
};

class WizardCSNValidateTest : public AppTest {
 protected:
  // Order matters: location and login come before anything asks the gateway, animations are zeroed
  // so presentations finish on settle, and the driver is registered before
  // useServiceByConfigration builds the service from a definition naming it.
  void SetUp() override {
    AppTest::SetUp();
    locateAtOnce();
    ASSERT_TRUE(login().succ);
    platform::UIAnimation::setTimeScale(0);
    wizard_steps::registerSwiperWizardScenes();
    VLSwiperRegistry::registerDriver(kReaderClass, [](const platform::Value& config) {
      return std::static_pointer_cast<VLBaseSwiper>(std::make_shared<ConnectedReader>(config));
    });
    platform::Value definition{{"deviceId", "connected"}, {"description", "connected"}, {"swiper", kReaderClass}};
    GolableAttribute::swiperContext()->useServiceByConfigration(std::make_shared<VLSwiperDevice>(definition, "connected"));

    window = std::make_shared<platform::Window>();
    window->makeKeyAndVisible();
    target = std::make_shared<TargetScreen>();
    window->setRootViewController(target);
    screen = std::make_unique<platform::ScreenDriver>(window);
    // Alerts shown on the target and alerts shown on the wizard are kept apart; setupWizardCtrl
    // hands both to the validator together with the wizard it will present.
    targetAlerts = VLAlertController::initWithViewController(target);
    wizard = SwipeWizardsController::newInstance();
    wizard->setSwiperContext(GolableAttribute::swiperContext());
    wizardAlerts = VLAlertController::initWithViewController(wizard);
    validator = VLSwipeWizardCSNValidateController::initWithTargetController(target);
    validator->setupWizardCtrl(wizard, wizardAlerts, targetAlerts);
  }
  // Any presented wizard is dismissed and the screen settled first so no transition still holds
  // controllers; the service is destroyed before the driver class that built it is unregistered.
  void TearDown() override {
    if (wizard) wizard->dismissWizardWithComplete({});
    if (screen) screen->settle();
    GolableAttribute::swiperContext()->destroyService();
    validator.reset();
    wizard.reset();
    screen.reset();
    target.reset();
    window.reset();
    VLSwiperRegistry::unregisterDriver(kReaderClass);
    AppTest::TearDown();
  }

  // The block only appends, so calls.size() is the number of times validation reported an outcome.
  void start() {
    validator->startWizardCompleteBlock(
        [this](bool succ, const std::optional<std::string>& description) { calls.push_back({succ, description}); });
  }
  // Pumps the main run loop for up to 10 s and returns false on timeout; settle() is evaluated
  // first, so done() is only checked on a quiet screen.
  bool waitFor(const std::function<bool()>& done) {
    return platform::RunLoop::main().runUntil([&] { return screen->settle() && done(); }, std::chrono::seconds(10));
  }
  bool waitForAlert(const std::string& text) {
    return waitFor([&] { return screen->alert() && screen->showsText(text); });
  }

  std::shared_ptr<platform::Window> window;
  std::shared_ptr<TargetScreen> target;
  std::unique_ptr<platform::ScreenDriver> screen;
  std::shared_ptr<VLAlertController> targetAlerts;
  std::shared_ptr<VLAlertController> wizardAlerts;
  std::shared_ptr<SwipeWizardsController> wizard;
  std::shared_ptr<VLSwipeWizardCSNValidateController> validator;
  std::vector<BlockCall> calls;
};

TEST_F(WizardCSNValidateTest, ABoundReaderShowsTheWizardAndSucceedsOnce) {
  // Bound to this owner the check passes; AReaderThatMayNotServeFailsWithTheGatewaysText binds the
  // same serial to a different owner and fails.
  gateway->setSwiperState(kSerial, SwiperState::bound, "demo01");
  start();
  // The progress text is checked right after start, before any run-loop turn, and must be gone
  // once the block has run.
  EXPECT_TRUE(screen->showsText("正在验证刷卡器...")) << screen->renderScreen();
  ASSERT_TRUE(waitFor([&] { return !calls.empty() && wizard->isPresented(); }));
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_TRUE(calls[0].succ);
  EXPECT_FALSE(calls[0].description);
  EXPECT_FALSE(screen->showsText("正在验证刷卡器...")) << screen->renderScreen();
  // After success the validator becomes the wizard's module delegate, which is how later wizard
  // outcomes bypass the completion block.
  EXPECT_EQ(wizard->swipeModuleDelegate(), validator);

  // The reader is known now: the wizard's serial question is answered without a request,
  // and later outcomes of the wizard reach the target, not the block.
  const size_t asked = requestCount("tvkGetSwiperStatus.do");
  // The answer comes from the model validated earlier, so the request count taken just before must
  // not change.
  EXPECT_EQ(validator->swipeControllerGotCSN(*wizard, kSerial), true);
  EXPECT_EQ(requestCount("tvkGetSwiperStatus.do"), asked);
  wizard->userDidCancelSwipeFromStep();
  EXPECT_EQ(target->cancels, 1);
  EXPECT_EQ(calls.size(), 1u);
}

TEST_F(WizardCSNValidateTest, AnUnboundReaderIsOfferedTheBinding) {
  struct Case {
    const char* button;
    bool succ;
    const char* description;
  };
  // Each case pairs the button pressed on the binding offer with the success flag and description
  // the block must report; only binding presents the wizard and changes the gateway state to
  // bound.
  const Case cases[] = {{"绑定", true, "刷卡器绑定成功"}, {"取消", false, "刷卡器未绑定"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    // One fixture runs both cases, so recorded calls are cleared and the gateway reset on each
    // pass, and the wizard is dismissed at the end so the next pass starts unpresented.
    calls.clear();
    gateway->setSwiperState(kSerial, SwiperState::unbound);
    start();
    ASSERT_TRUE(waitForAlert("刷卡器未绑定，需要立即绑定吗？"));
    EXPECT_TRUE(screen->showsText("提示"));
    EXPECT_FALSE(wizard->isPresented());
    ASSERT_TRUE(screen->answerAlert(c.button)) << screen->lastFailure();
    ASSERT_TRUE(waitFor([&] { return !calls.empty(); }));
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].succ, c.succ);
    EXPECT_EQ(calls[0].description, c.description);
    EXPECT_EQ(wizard->isPresented(), c.succ);
    EXPECT_EQ(gateway->swiperState(kSerial)->state, c.succ ? SwiperState::bound : SwiperState::unbound);
    if (!c.succ) {
      // Declining leaves the validator with no device model.
      EXPECT_FALSE(validator->model());
    }
    wizard->dismissWizardWithComplete({});
    screen->settle();
  }
}

TEST_F(WizardCSNValidateTest, AReaderThatMayNotServeFailsWithTheGatewaysText) {
  // The gateway's own description reaches the block unchanged, and neither an alert nor the wizard
  // appears.
  gateway->setSwiperState(kSerial, SwiperState::bound, "other01");
  start();
  ASSERT_TRUE(waitFor([&] { return !calls.empty(); }));
  EXPECT_FALSE(calls[0].succ);
  EXPECT_EQ(calls[0].description, "刷卡器已绑定到其他用户");
  EXPECT_FALSE(wizard->isPresented());
  EXPECT_FALSE(screen->alert());
}

TEST_F(WizardCSNValidateTest, ALocationFailureIsOfferedAgainUpToTheLimit) {
  gateway->setSwiperState(kSerial, SwiperState::bound, "demo01");
  // With location disabled, every attempt fails before the gateway is asked; the zero request
  // count at the end confirms this.
  platform::LocationServices::shared().setEnabled(false);
  start();
  // The first attempt and four more are offered; the fifth failure ends the flow.
  for (int offer = 0; offer < 4; ++offer) {
    SCOPED_TRACE(offer);
    ASSERT_TRUE(waitForAlert("获取地理位置失败，请至信号良好处再次获取。"));
    EXPECT_TRUE(calls.empty());
    ASSERT_TRUE(screen->answerAlert("再次获取")) << screen->lastFailure();
  }
  ASSERT_TRUE(waitFor([&] { return !calls.empty(); }));
  EXPECT_FALSE(calls[0].succ);
  // Four offers answered means four retries counted; after the fifth failure no further offer is
  // made and the block reports failure.
  EXPECT_EQ(validator->locationRetries(), 4);
  EXPECT_EQ(requestCount("tvkGetSwiperStatus.do"), 0u);

}

TEST_F(WizardCSNValidateTest, ARetryAfterTheLocationFailureSucceedsOnceThePlaceIsFound) {
  gateway->setSwiperState(kSerial, SwiperState::bound, "demo01");
  platform::LocationServices::shared().setEnabled(false);
  start();
  ASSERT_TRUE(waitForAlert("获取地理位置失败，请至信号良好处再次获取。"));
  // Location is re-enabled before the offer is answered, so the retry finds a place and goes on to
  // the gateway check.
  platform::LocationServices::shared().setEnabled(true);
  ASSERT_TRUE(screen->answerAlert("再次获取")) << screen->lastFailure();
  ASSERT_TRUE(waitFor([&] { return !calls.empty() && wizard->isPresented(); }));
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_TRUE(calls[0].succ);
}

TEST_F(WizardCSNValidateTest, ADelegateMayKeepTheWizardFromShowing) {
  auto veto = std::make_shared<Veto>();
  validator->setDelegate(veto);
  gateway->setSwiperState(kSerial, SwiperState::bound, "demo01");
  start();
  ASSERT_TRUE(waitFor([&] { return !calls.empty(); }));
  EXPECT_TRUE(calls[0].succ);
  EXPECT_FALSE(wizard->isPresented());
}

}  // namespace
}  // namespace velmora::test
