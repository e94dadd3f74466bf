#pragma once
// The reader choice, Bluetooth search and connecting steps as a merchant meets them: a wizard
// presented from a screen, over a reader session with one audio-jack and one Bluetooth reader
// whose drivers the test scripts. The swipe prompt is a stand-in that only keeps the session
// it is handed.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/swiper/swiper_context.h"
#include "app/swiper/wizard/swipe_wizards_controller.h"
#include "platform/ui/driver/screen_driver.h"
#include "platform/ui/window.h"
#include "tests/fixtures/scripted_readers.h"
#include "tests/support/test_support.h"

namespace reader_steps_test {

using velmora::test::AirReader;
using velmora::test::JackReader;

class Owner : public SwipeWizardsControllerDelegate {
 public:
  int cancels = 0;
  std::vector<VLSwiperResultRef> results;
  std::vector<std::string> csns;
  std::optional<bool> csnAnswer;  // nullopt: the question is not implemented

  void userDidCancelSwipeController(SwipeWizardsController&) override { ++cancels; }
  void swipeControllerDidFinsishWithResult(SwipeWizardsController&, VLSwiperResultRef result) override {
    results.push_back(std::move(result));
  }
  std::optional<bool> swipeControllerGotCSN(SwipeWizardsController&, const std::string& csn) override {
    csns.push_back(csn);
    return csnAnswer;
  }
};

// Stands in for the swipe prompt.
class SwipePromptStandIn : public platform::ViewController {
 public:
  SwipePromptStandIn();
  std::shared_ptr<VLSwiperContext> context;
};

class ReaderStepsTest : public velmora::test::SandboxTest {
 protected:
  static constexpr const char* kJack = "Jack Reader";
  static constexpr const char* kAir = "Air Reader";

  void SetUp() override;
  void TearDown() override;

  // Presents a wizard on the reader session; it opens on `root` when given, else on the step
  // the session's state calls for.
  void openWizard(std::shared_ptr<platform::ViewController> root = nullptr);
  // A step of the wizard's storyboard, given the reader session.
  std::shared_ptr<platform::ViewController> step(const std::string& sceneId);
  void useReader(const std::string& deviceId);
  std::shared_ptr<JackReader> jack() const;
  std::shared_ptr<AirReader> air() const;
  std::shared_ptr<platform::ViewController> top() const { return wizard ? wizard->topViewController() : nullptr; }
  void plugIn(bool plugged);
  bool settle() { return screen.settle(); }

  std::shared_ptr<platform::Window> window;
  std::shared_ptr<platform::ViewController> stage;
  platform::ScreenDriver screen;
  std::shared_ptr<VLSwiperContext> context;
  std::shared_ptr<Owner> owner = std::make_shared<Owner>();
  std::shared_ptr<SwipeWizardsController> wizard;
};

}  // namespace reader_steps_test
