// The swipe wizard from a screen that collects money, through its real steps: the reader's
// serial validated and bound with the gateway, a card read, the PIN typed on the shuffled pad,
// and the dictionary a payment posts; the ways a reading ends early; and the one-wizard rule.
#include <gtest/gtest.h>

#include "app/core/app/golable_attribute.h"
#include "app/swiper/swiper_context.h"
#include "app/swiper/swiper_process.h"
#include "app/swiper/swiper_service.h"
#include "app/swiper/steps/pin/password_input_prompt_view_controller.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/user_defaults.h"
#include "platform/ui/storyboard.h"
#include "tests/app/swiper/wizard/wizard_fixture.h"

namespace velmora::test {
namespace {

// Keeps every result the wizard hands its module delegate, so a test can count outcomes and
// inspect their properties.
class RecordingOwner : public SwipeWizardsControllerDelegate {
 public:
  void swipeControllerDidFinsishWithResult(SwipeWizardsController&, VLSwiperResultRef result) override {
    results.push_back(std::move(result));
  }
  std::vector<VLSwiperResultRef> results;
};

TEST_F(WizardTest, AnUnboundReaderIsBoundAndTheCardReadingHandsTheOwnerThePaymentDictionary) {
  gateway->setSwiperState(kSerial, sim::SwiperState::unbound);
  // The amount of 100 set in this block must later be found inside the decoded amount field.
  stage->showSwipeWizardWithWhiteAppNames({}, [](SwipeWizardsController& wizard) { wizard.setPlaintAmount(100); });

  ASSERT_TRUE(waitForText("刷卡器未绑定，需要立即绑定吗？")) << screen.renderScreen();
  ASSERT_TRUE(screen.answerAlert("绑定")) << screen.lastFailure();
  ASSERT_TRUE(waitForText("刷卡器绑定成功")) << screen.renderScreen();
  ASSERT_TRUE(screen.answerAlert("确定")) << screen.lastFailure();
  ASSERT_TRUE(typePin("123456")) << screen.lastFailure() << screen.renderScreen();

  ASSERT_TRUE(pumpUntil([&] { return stage->successes > 0; }, std::chrono::seconds(15))) << screen.renderScreen();
  // Pumping another 300 ms after the first success gives a duplicate callback time to arrive
  // before successes is required to equal one.
  pumpUntil([] { return false; }, std::chrono::milliseconds(300));  // a second outcome would land here
  EXPECT_EQ(stage->successes, 1);
  EXPECT_FALSE(stage->swipeWizard());
  EXPECT_FALSE(SwipeWizardsController::presentedWizard());

  auto dict = std::any_cast<platform::Value>(stage->success->value());
  // Every stripe payment must post these keys; DCData is checked separately because a stripe card
  // carries none.
  for (const char* key : {"pin", "amount", "factor", "mac", "track2", "dynamicKeyData", "csn"}) {
    EXPECT_TRUE(dict.contains(key)) << key << " missing from " << dict.dump();
  }
  EXPECT_FALSE(dict.contains("DCData")) << "a stripe card carries no chip data";
  EXPECT_EQ(dict["csn"], kSerial);
  auto swiper = reader();
  ASSERT_TRUE(swiper);
  // The simulated reader decodes each field: the PIN and track2 must round-trip exactly, while the
  // amount only has to contain 100.
  EXPECT_EQ(swiper->decode(dict["pin"].get<std::string>(), 14), "123456");
  auto amount = swiper->decode(dict["amount"].get<std::string>(), 13);
  ASSERT_TRUE(amount);
  EXPECT_NE(amount->find("100"), std::string::npos) << *amount;
  EXPECT_EQ(swiper->decode(dict["track2"].get<std::string>(), 16), kTrack2);
  EXPECT_EQ(gateway->swiperState(kSerial)->state, sim::SwiperState::bound);
}

TEST_F(WizardTest, CancellingAtEachStepShowsUserCancelledAndTheNextReadingStillWorks) {
  gateway->setSwiperState(kSerial, sim::SwiperState::bound, "demo01");
  // Each entry names the scene to reach, the button that cancels there, and an arrangement that
  // stops the wizard at that scene: a refused key set holds it on connecting, no service opens the
  // reader choice, an empty track2 leaves it waiting for a swipe.
  struct Step {
    const char* scene;
    const char* button;
    std::function<void()> arrange;
  } steps[] = {
      // First, while the reader chosen at start-up has not connected yet.
      {"connecting", "取消", [&] { answers->answerKeySet = false; }},
      {"swiperSelector", "关闭", [&] { context()->destroyService(); }},
      {"swipeIndicate", "关闭", [&] { answers->track2.clear(); }},
      {PasswordInputPromptViewController::kSceneId, PasswordInputPromptViewController::kFinishDealTitle, [] {}},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.scene);
    step.arrange();
    stage->showSwipeWizardWithWhiteAppNames({}, [](SwipeWizardsController& wizard) { wizard.setPlaintAmount(100); });
    ASSERT_TRUE(waitForScene(step.scene)) << screen.renderScreen();
    ASSERT_TRUE(screen.tap(step.button)) << screen.lastFailure();
    ASSERT_TRUE(waitForText("用户已取消")) << screen.renderScreen();
    EXPECT_FALSE(stage->swipeWizard());
    EXPECT_EQ(stage->successes, 0);
    if (screen.alert()) screen.answerAlert("确定");

    // The merchant tries again and the card is read.
    answers->answerKeySet = true;
    answers->track2 = kTrack2;
    // Read after the cancel, because the reader-choice case ends with no service; the retry then
    // has to pick the simulated reader again before the PIN pad appears.
    const bool readerForgotten = !context()->usingService();
    stage->showSwipeWizardWithWhiteAppNames({}, [](SwipeWizardsController& wizard) { wizard.setPlaintAmount(100); });
    if (readerForgotten) {
      ASSERT_TRUE(waitForScene("swiperSelector")) << screen.renderScreen();
      ASSERT_TRUE(screen.tapRow("模拟刷卡器")) << screen.lastFailure();
    }
    ASSERT_TRUE(typePin("123456")) << screen.renderScreen();
    ASSERT_TRUE(pumpUntil([&] { return stage->successes == 1; }, std::chrono::seconds(15))) << screen.renderScreen();
    // Reset so the next step again expects zero successes after its cancel and exactly one after
    // its retry.
    stage->successes = 0;
    EXPECT_FALSE(SwipeWizardsController::presentedWizard());
  }
}

TEST_F(WizardTest, AChipCardSwipedOnItsStripeIsRefusedUnlessDowngradeIsAllowed) {
  gateway->setSwiperState(kSerial, sim::SwiperState::bound, "demo01");
  // The swipe is answered with the chip card's track instead of the stripe card's.
  answers->track2 = kChipTrack2;
  stage->showSwipeWizardWithWhiteAppNames({}, [](SwipeWizardsController& wizard) {
    wizard.setPlaintAmount(100);
    // With downgrade disabled, the stripe read of a chip card is refused; the second run enables
    // downgrade, and the same card completes after the PIN.
    wizard.setEnableDowngradeDeal(false);
  });
  ASSERT_TRUE(waitForText("该卡为IC磁条卡，请插入IC卡插槽进行交易")) << screen.renderScreen();
  EXPECT_EQ(stage->successes, 0);
  EXPECT_FALSE(stage->swipeWizard()) << "the refusal closes the wizard";
  ASSERT_TRUE(reader());
  EXPECT_EQ(reader()->csn(), kSerial) << "the reader stays connected for the chip";
  if (screen.alert()) screen.answerAlert("确定");

  stage->showSwipeWizardWithWhiteAppNames({}, [](SwipeWizardsController& wizard) {
    wizard.setPlaintAmount(100);
    wizard.setEnableDowngradeDeal(true);
  });
  ASSERT_TRUE(typePin("123456")) << screen.renderScreen();
  ASSERT_TRUE(pumpUntil([&] { return stage->successes == 1; }, std::chrono::seconds(15))) << screen.renderScreen();
}

TEST_F(WizardTest, ASecondWizardIsRefusedWithoutThrowingAndTheSlotIsFreedWhenTheWizardLeavesOtherwise) {
  context()->destroyService();  // opens on the reader choice, which needs no reader
  auto first = SwipeWizardsController::newInstance();
  auto firstOwner = std::make_shared<RecordingOwner>();
  first->setSwiperContext(context());
  first->setSwipeModuleDelegate(firstOwner);
  // Starting from the reader choice needs no gateway or reader, so only the one-wizard rule is
  // exercised.
  ASSERT_TRUE(first->startWizardWithPresentedViewController(stage));
  screen.settle();
  ASSERT_TRUE(first->isPresented());

  auto second = SwipeWizardsController::newInstance();
  auto secondOwner = std::make_shared<RecordingOwner>();
  second->setSwiperContext(context());
  second->setSwipeModuleDelegate(secondOwner);
  // The refusal is reported synchronously: start returns false, and the second owner already holds
  // one failed result marked externalInterception.
  EXPECT_FALSE(second->startWizardWithPresentedViewController(stage));
  ASSERT_EQ(secondOwner->results.size(), 1u);
  EXPECT_FALSE(secondOwner->results[0]->isSuccess());
  EXPECT_TRUE(std::any_cast<bool>(secondOwner->results[0]->propertyForKey("externalInterception")));
  EXPECT_TRUE(first->isPresented()) << "the shown wizard is untouched";
  EXPECT_TRUE(firstOwner->results.empty());

  // The first wizard leaves without dismissWizardWithComplete: the next start still works.
  stage->dismiss(false);
  screen.settle();
  EXPECT_FALSE(SwipeWizardsController::presentedWizard());
  // With the slot free, the same second controller, refused earlier, can now start.
  EXPECT_TRUE(second->startWizardWithPresentedViewController(stage));
  screen.settle();
  EXPECT_TRUE(second->isPresented());
  // Dismissed here so no presented wizard outlives the test.
  second->dismissWizardWithComplete(nullptr);
  screen.settle();
}

TEST_F(WizardTest, ClosingTheWizardEndsOnlyTheBluetoothChoiceObservationOfTheScreen) {
  int keyboardNotes = 0;
  // Registered on the stage itself, so removing the wizard's observers must not take this one with
  // them.
  platform::NotificationCenter::defaultCenter().addObserver(stage, "UIKeyboardWillShowNotification",
                                                            [&](const platform::Notification&) { ++keyboardNotes; });
  gateway->setSwiperState(kSerial, sim::SwiperState::bound, "demo01");
  // Refusing the key set keeps the wizard on its connecting step, so it is closed while still
  // waiting.
  answers->answerKeySet = false;  // the wizard waits on its connecting step
  stage->showSwipeWizardWithWhiteAppNames({}, [](SwipeWizardsController& wizard) { wizard.setPlaintAmount(100); });
  screen.settle();
  ASSERT_TRUE(stage->swipeWizard() && stage->swipeWizard()->isPresented());

  bool closed = false;
  stage->dismssSwipeWizardComplete([&](SwipeWizardsController*) { closed = true; });
  ASSERT_TRUE(pumpUntil([&] { return closed; }));

  platform::NotificationCenter::defaultCenter().post("UIKeyboardWillShowNotification");
  EXPECT_EQ(keyboardNotes, 1) << "the screen's keyboard avoidance must survive the wizard";
  // The key is cleared first, so any value after the post could only come from an observer that is
  // still registered.
  platform::UserDefaults::standard().remove("subDeviceName");
  platform::NotificationCenter::defaultCenter().post(SwipeSupport::kNtfBLTDeviceDidSelect, std::string("BT-7"));
  EXPECT_FALSE(platform::UserDefaults::standard().string("subDeviceName")) << "the Bluetooth choice is no longer followed";
}

}  // namespace
}  // namespace velmora::test
