#pragma once
// The reader choice, Bluetooth search and connecting steps as a merchant meets them: a wizard
// presented from a screen, over a reader session with one audio-jack and one Bluetooth reader
// whose drivers the test scripts. The swipe prompt is a stand-in that only keeps the session
// it is handed.
#include <any>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/swiper/base_swiper.h"
#include "app/swiper/swiper_context.h"
#include "app/swiper/wizard/swipe_wizards_controller.h"
#include "platform/ui/driver/screen_driver.h"
#include "platform/ui/window.h"
#include "tests/support/test_support.h"

namespace reader_steps_test {

// A jack reader: connecting answers with its serial, at once or when the test lets it.
class JackReader : public VLBaseSwiper {
 public:
  explicit JackReader(platform::Value config);
  int connects = 0;
  int disconnects = 0;
  bool holdConnect = false;
  std::string serial = "JCK0000000000001";

  void finishConnect();

  void connect(VLSwiperCompletion complete) override;
  bool isConnected() override { return connected_; }
  void disconnect() override;

 private:
  void answer(VLSwiperCompletion complete);
  bool connected_ = false;
  VLSwiperCompletion held_;
};

// A Bluetooth reader: connecting starts its search; the test reports what it finds and when
// the chosen device has connected.
class AirReader : public VLBaseSwiper {
 public:
  explicit AirReader(platform::Value config);
  int searches = 0;
  int disconnects = 0;
  struct Pick {
    int64_t index;
    std::any desc;
  };
  std::vector<Pick> picks;

  // The devices found so far: their names as the driver tells them, and the driver's own
  // descriptions as it lists them.
  void simulateFound(std::vector<std::string> names, const std::vector<std::any>& descs);
  void simulateConnected(const std::string& csn);

  void connect(VLSwiperCompletion complete) override { ++searches; }
  bool isConnected() override { return connected_; }
  void disconnect() override;
  std::optional<std::string> bluetoolsDeviceNameAtSearchListIndex(int64_t index) override;
  bool selectPOSSubDeviceDesc(const std::any& desc, int64_t index) override;

 private:
  bool connected_ = false;
  std::vector<std::string> names_;
};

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
