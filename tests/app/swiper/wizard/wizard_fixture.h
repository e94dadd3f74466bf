#pragma once
// A logged-in app, a screen that runs the swipe wizard through SwipeSupport, the simulated
// reader selected with a key set made by the test, and a person at the screen: the merchant
// taps and answers alerts, the cardholder types the PIN on the phone's pad, and the reader's
// key-set and card questions are answered by ReaderAnswers.
#include <memory>
#include <string>

#include "app/swiper/device/fake/fake_swiper.h"
#include "app/swiper/wizard/support/swipe_support.h"
#include "platform/ui/driver/screen_driver.h"
#include "platform/ui/window.h"
#include "tests/app/swiper/fake/reference_des.h"
#include "tests/fixtures/app_fixture.h"
#include "tests/fixtures/reader_answers.h"

namespace velmora::test {

// The screen that collects money: it keeps the outcome it is handed.
class PayScreen : public platform::ViewController, public SwipeSupport {
 public:
  platform::ViewController& swipeSupportScreen() override { return *this; }
  void swipeControllerCompleteSuccWithResult(SwipeWizardsController&, VLSwiperResultRef result) override {
    ++successes;
    success = std::move(result);
  }
  int successes = 0;
  VLSwiperResultRef success;
};

class WizardTest : public AppTest {
 protected:
  static constexpr const char* kSerial = "VLT0000000000001";
  static constexpr const char* kTrack2 = "6222021234567890123=25121011234567890";
  static constexpr const char* kChipTrack2 = "6222021234567890123=25122011234567890";
  void SetUp() override;
  void TearDown() override;
  std::shared_ptr<VLSwiperContext> context() const;
  std::shared_ptr<FakeSwiper> reader() const;
  // Waits until the wizard's top step is `scene` with no alert over it.
  bool waitForScene(const std::string& scene, std::chrono::milliseconds limit = std::chrono::seconds(10));
  // Types the PIN on the shuffled pad once it is up, then confirms.
  bool typePin(const std::string& pin);
  bool waitForText(const std::string& text, std::chrono::milliseconds limit = std::chrono::seconds(10));

  reference::KeySet keys;
  std::shared_ptr<ReaderAnswers> answers;
  std::shared_ptr<platform::Window> window;
  std::shared_ptr<PayScreen> stage;
  platform::ScreenDriver screen;
};

}  // namespace velmora::test
