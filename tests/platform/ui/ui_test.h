#pragma once
// A window on screen, transitions that take no clock time, and a screen that records its life.
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/animation.h"
#include "platform/ui/application.h"
#include "platform/ui/driver/screen_driver.h"
#include "platform/ui/view_controller.h"
#include "platform/ui/window.h"
#include "tests/support/test_support.h"

namespace platform::test {

class UITest : public velmora::test::SandboxTest {
 protected:
  void SetUp() override {
    SandboxTest::SetUp();
    Application::shared().reset();
    UIAnimation::setTimeScale(0);
    window = std::make_shared<Window>();
    window->makeKeyAndVisible();
  }
  void TearDown() override {
    Application::shared().reset();
    window.reset();
    UIAnimation::setTimeScale(1);
    SandboxTest::TearDown();
  }

  std::shared_ptr<Window> window;
  ScreenDriver screen;
};

// A screen that writes "name:event" for each step of its life into a shared log.
class RecordingScreen : public ViewController {
 public:
  RecordingScreen(std::string name, std::vector<std::string>* log) : name_(std::move(name)), log_(log) {
    setTitle(name_);
  }
  void viewDidLoad() override { note("load"); }
  void viewWillAppear(bool) override { note("willAppear"); }
  void viewDidAppear(bool) override { note("didAppear"); }
  void viewWillDisappear(bool) override { note("willDisappear"); }
  void viewDidDisappear(bool) override { note("didDisappear"); }

 private:
  void note(const char* event) {
    if (log_) log_->push_back(name_ + ":" + event);
  }
  std::string name_;
  std::vector<std::string>* log_;
};

}  // namespace platform::test
