/*
 * Sets up and tears down the WizardTest fixture and provides its polling helpers. SetUp logs in,
 * builds a window with a PayScreen as root, writes a key file for the fixture serial, and installs
 * ReaderAnswers as a context delegate before selecting the simulated reader by id. TearDown drops
 * the reader service before releasing the screen. The helpers pump the run loop until a scene or
 * some text appears, or type a PIN once its pad is shown.
 */
#include "tests/app/swiper/wizard/wizard_fixture.h"

#include "app/core/app/golable_attribute.h"
#include "app/swiper/swiper_context.h"
#include "app/swiper/swiper_process.h"
#include "app/swiper/swiper_service.h"
#include "app/swiper/record/swipe_info.h"
#include "app/swiper/steps/pin/password_input_prompt_view_controller.h"
#include "platform/foundation/run_loop.h"
#include "platform/location/location_services.h"
#include "platform/ui/animation.h"
#include "platform/ui/storyboard.h"

namespace velmora::test {

void WizardTest::SetUp() {
  AppTest::SetUp();
  locateAtOnce();
  ASSERT_TRUE(login().succ);
  platform::UIAnimation::setTimeScale(0);
  window = std::make_shared<platform::Window>();
  window->makeKeyAndVisible();
  stage = std::make_shared<PayScreen>();
  window->setRootViewController(stage);
  screen = platform::ScreenDriver(window);

  // The key set is generated and written for kSerial before the reader is selected, and answers
  // carries the same set's configuration entry, so the key-set question is answered consistently
  // with the file.
  keys = reference::makeKeySet(kSerial);
  reference::writeKeyFile(kSerial, keys.fileText());
  answers = std::make_shared<ReaderAnswers>();
  answers->keySet = keys.configEntry();
  answers->track2 = kTrack2;
  context()->setSwiperResultMessageMapping(platform::Value::object());
  context()->addDelegate(answers);
  // A fatal failure here skips the test body, so every test can assume the simulated reader is in
  // use.
  ASSERT_TRUE(context()->useServiceBySwiperId("FakeSwiper"));
}

void WizardTest::TearDown() {
  if (context()) context()->destroyService();
  stage.reset();
  window.reset();
  AppTest::TearDown();
}

std::shared_ptr<VLSwiperContext> WizardTest::context() const { return GolableAttribute::swiperContext(); }

std::shared_ptr<FakeSwiper> WizardTest::reader() const {
  auto ctx = context();
  if (!ctx || !ctx->usingService()) return nullptr;
  return std::dynamic_pointer_cast<FakeSwiper>(ctx->usingService()->currentSwiper());
}

bool WizardTest::waitForScene(const std::string& scene, std::chrono::milliseconds limit) {
  return pumpUntil(
      [&] {
        auto top = screen.topViewController();
        // A scene covered by an alert does not count, so callers act only once the step itself can
        // be tapped.
        return top && top->storyboardIdentifier() == scene && !screen.alert();
      },
      limit);
}

bool WizardTest::typePin(const std::string& pin) {
  if (!waitForScene(PasswordInputPromptViewController::kSceneId)) return false;
  // Digits are tapped by their labels, which works whatever order the shuffled pad shows; a
  // missing key returns false at once.
  for (char digit : pin)
    if (!screen.tap(std::string(1, digit))) return false;
  // The PIN is only submitted after every digit was accepted.
  return screen.tap(PasswordInputPromptViewController::kSubmitTitle);
}

bool WizardTest::waitForText(const std::string& text, std::chrono::milliseconds limit) {
  return pumpUntil([&] { return screen.showsText(text); }, limit);
}

}  // namespace velmora::test
