// The phone PIN pad as a cardholder uses it: keys found by their digit wherever the shuffle
// put them, the delete and clear keys, the checks on submit, and leaving the reading.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "app/swiper/steps/pin/after_pwd_view_controller.h"
#include "app/swiper/steps/pin/password_input_prompt_view_controller.h"
#include "app/swiper/steps/swiper_wizard_scenes.h"
#include "app/swiper/swiper_context.h"
#include "app/swiper/wizard/swipe_wizards_controller.h"
#include "platform/foundation/random.h"
#include "platform/ui/animation.h"
#include "platform/ui/application.h"
#include "platform/ui/button.h"
#include "platform/ui/driver/screen_driver.h"
#include "platform/ui/image_view.h"
#include "platform/ui/storyboard.h"
#include "platform/ui/window.h"
#include "tests/support/test_support.h"

namespace {

// Counts the cancel callbacks the wizard sends to its delegate. The owner is made once per test,
// so it outlives each wizard that `openPad` replaces.
class Owner : public SwipeWizardsControllerDelegate {
 public:
  int cancels = 0;
  void userDidCancelSwipeController(SwipeWizardsController&) override { ++cancels; }
};

class PinPadTest : public velmora::test::SandboxTest {
 protected:
  void SetUp() override {
    SandboxTest::SetUp();
    platform::Application::shared().reset();
    // Time scale 0 lets transitions finish during `settle`, and `TearDown` puts back 1.
    platform::UIAnimation::setTimeScale(0);
    // Registers the wizard scenes so the storyboard can build the pad from its scene id.
    wizard_steps::registerSwiperWizardScenes();
    window = std::make_shared<platform::Window>();
    window->makeKeyAndVisible();
    driver = std::make_unique<platform::ScreenDriver>(window);
    context = VLSwiperContext::create();
    openPad();
  }
  void TearDown() override {
    // The driver is released first, then the window and the wizard, before the shared application
    // is reset.
    driver.reset();
    window.reset();
    wizard.reset();
    platform::Application::shared().reset();
    platform::UIAnimation::setTimeScale(1);
    SandboxTest::TearDown();
  }

  // The pad as the swipe prompt opens it: inside a wizard, with the context and the amount.
  void openPad() {
    // Each call builds a new pad and a new wizard and makes that wizard the window's root,
    // replacing the ones from before.
    pad = std::dynamic_pointer_cast<PasswordInputPromptViewController>(
        platform::Storyboard::instantiate("SwiperWizard", PasswordInputPromptViewController::kSceneId));
    ASSERT_TRUE(pad);
    pad->setValueForKey("swiperContext", context);
    // The amount is twelve digits whose last two are the fraction: "000000012345" shows as 123.45,
    // as the first test checks.
    pad->setValueForKey("plaintAmount", std::string("000000012345"));
    wizard = std::make_shared<SwipeWizardsController>();
    wizard->setSwiperContext(context);
    wizard->setSwipeModuleDelegate(owner);
    wizard->setRootViewController(pad);
    wizard->setViewControllers({pad});
    window->setRootViewController(wizard);
    driver->settle();
  }
  // Titles of the number keys in their on-screen order. A key with no normal-state title reads as
  // "?".
  std::vector<std::string> keyTitles() const {
    std::vector<std::string> titles;
    for (const auto& key : pad->numberButtons()) titles.push_back(key->titleForState(platform::ControlState::normal).value_or("?"));
    return titles;
  }
  // The count of highlighted dots in the indicator, which is the number of digits the pad shows as
  // entered.
  size_t lit() const {
    return std::count_if(pad->pwdIndecater().begin(), pad->pwdIndecater().end(),
                         [](const auto& dot) { return dot->isHighlighted(); });
  }
  void typeDigits(const std::string& digits) {
    // Taps each key by its title, so the key is found wherever the shuffle put it. A digit with no
    // key fails the test at that digit.
    for (char d : digits) ASSERT_TRUE(driver->tap(std::string(1, d))) << driver->lastFailure();
  }

  std::shared_ptr<platform::Window> window;
  std::unique_ptr<platform::ScreenDriver> driver;
  std::shared_ptr<VLSwiperContext> context;
  std::shared_ptr<Owner> owner = std::make_shared<Owner>();
  std::shared_ptr<SwipeWizardsController> wizard;
  std::shared_ptr<PasswordInputPromptViewController> pad;
};

TEST_F(PinPadTest, TheKeysCarryTheTenDigitsAndTwoDecoysInANewOrderEachTime) {
  auto first = keyTitles();
  auto sorted = first;
  std::sort(sorted.begin(), sorted.end());
  // Twelve sorted titles: the decoys " " and "." sort before "0".
  EXPECT_EQ(sorted, (std::vector<std::string>{" ", ".", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}));
  EXPECT_TRUE(driver->showsText("123.45")) << driver->renderScreen();
  std::set<std::vector<std::string>> orders{first};
  // Five more openings are compared with the first, and at least two different key orders must
  // appear among the six.
  for (int i = 0; i < 5; ++i) {
    openPad();
    orders.insert(keyTitles());
  }
  EXPECT_GT(orders.size(), 1u);
}

TEST_F(PinPadTest, SixDigitsAreTypedWhereverTheyAreAndASeventhChangesNothing) {
  typeDigits("123456");
  EXPECT_EQ(pad->currentPwd(), "123456");
  EXPECT_EQ(lit(), 6u);
  // After six digits, a seventh digit and both decoys leave the PIN and the six lit dots
  // unchanged.
  typeDigits("7");
  ASSERT_TRUE(driver->tap("."));
  ASSERT_TRUE(driver->tap(" "));
  EXPECT_EQ(pad->currentPwd(), "123456");
  EXPECT_EQ(lit(), 6u);
}

TEST_F(PinPadTest, DecoysAddNothingAndDeleteAndClearTakeDigitsBack) {
  ASSERT_TRUE(driver->tap("."));
  ASSERT_TRUE(driver->tap(" "));
  ASSERT_TRUE(driver->tap(PasswordInputPromptViewController::kCorrectTitle));  // nothing to delete
  EXPECT_EQ(pad->currentPwd(), "");
  typeDigits("908");
  // Delete takes off only the last digit: "908" becomes "90", and the third dot goes dark while
  // the second stays lit.
  ASSERT_TRUE(driver->tap(PasswordInputPromptViewController::kCorrectTitle));
  EXPECT_EQ(pad->currentPwd(), "90");
  EXPECT_EQ(lit(), 2u);
  EXPECT_TRUE(pad->pwdIndecater()[1]->isHighlighted());
  EXPECT_FALSE(pad->pwdIndecater()[2]->isHighlighted());
  // The cancel key clears the whole entry and the pad stays open.
  ASSERT_TRUE(driver->tap(PasswordInputPromptViewController::kCancelTitle));
  EXPECT_EQ(pad->currentPwd(), "");
  EXPECT_EQ(lit(), 0u);
}

TEST_F(PinPadTest, SubmitChecksTheLengthAndKeepsTheDigits) {
  struct Case {
    const char* typed;
    const char* message;
  };
  // Each case first clears with the cancel key, then types and submits. It waits up to five
  // seconds for the alert, and after "确定" the typed digits remain and the pad stays on top.
  for (const Case& c : {Case{"", "请输入银行卡密码"}, Case{"12345", "请输入6位银行卡密码"}}) {
    SCOPED_TRACE(c.typed);
    ASSERT_TRUE(driver->tap(PasswordInputPromptViewController::kCancelTitle));
    typeDigits(c.typed);
    ASSERT_TRUE(driver->tap(PasswordInputPromptViewController::kSubmitTitle));
    ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return driver->settle() && driver->alert(); },
                                                   std::chrono::seconds(5)));
    EXPECT_TRUE(driver->showsText(c.message)) << driver->renderScreen();
    ASSERT_TRUE(driver->answerAlert("确定"));
    EXPECT_EQ(pad->currentPwd(), c.typed);
    EXPECT_EQ(wizard->topViewController(), pad);
  }
}

TEST_F(PinPadTest, ConfirmingSixDigitsMovesOnToTheWaitingScreen) {
  // Six digits pass the length check, so the wizard pushes the waiting screen and hands it the
  // same context.
  typeDigits("123456");
  ASSERT_TRUE(driver->tap(PasswordInputPromptViewController::kSubmitTitle));
  driver->settle();
  auto next = std::dynamic_pointer_cast<AfterPwdViewController>(wizard->topViewController());
  ASSERT_TRUE(next);
  EXPECT_EQ(next->swiperContext(), context);
  EXPECT_TRUE(driver->showsText(AfterPwdViewController::kWaitingText));
}

TEST_F(PinPadTest, CancellingTheDealTellsTheOwner) {
  typeDigits("12");
  // Finishing the deal with two digits typed reports exactly one cancel to the delegate.
  ASSERT_TRUE(driver->tap(PasswordInputPromptViewController::kFinishDealTitle));
  EXPECT_EQ(owner->cancels, 1);
}

}  // namespace
