#include "tests/app/swiper/steps/reader_steps_fixture.h"

#include "app/swiper/steps/swiper_wizard_scenes.h"
#include "app/swiper/steps/wizard_step_support.h"
#include "app/swiper/swiper_service.h"
#include "platform/audio/audio_session.h"
#include "platform/bluetooth/central_manager.h"
#include "platform/ui/animation.h"
#include "platform/ui/application.h"
#include "platform/ui/storyboard.h"

namespace reader_steps_test {

namespace {

platform::Value definition(const std::string& id, const std::string& name, const std::string& driver) {
  // For id "jack" this gives deviceId "jack", icon "jack_icon", the given display name, and the
  // driver class under "swiper".
  return platform::Value{{"deviceId", id}, {"description", name}, {"icon", id + "_icon"}, {"swiper", driver}};
}

}  // namespace

SwipePromptStandIn::SwipePromptStandIn() {
  wizard_steps::defineContextKey(
      *this, [this](std::shared_ptr<VLSwiperContext> c) { context = std::move(c); }, [this] { return context; });
  setTitle("swipe prompt");
}

void ReaderStepsTest::SetUp() {
  SandboxTest::SetUp();
  platform::Application::shared().reset();
  platform::AudioSession::shared().reset();
  platform::BluetoothRadio::shared().reset();
  platform::UIAnimation::setTimeScale(0);
  wizard_steps::registerSwiperWizardScenes();
  // Registered after the real scenes, so for the rest of the test it takes the place of
  // "swipeIndicate".
  platform::Storyboard::registerScene(wizard_steps::kStoryboard, "swipeIndicate",
                                      [] { return std::make_shared<SwipePromptStandIn>(); });
  velmora::test::registerScriptedReaders();

  window = std::make_shared<platform::Window>();
  window->makeKeyAndVisible();
  stage = std::make_shared<platform::ViewController>();
  window->setRootViewController(stage);
  screen = platform::ScreenDriver(window);

  context = VLSwiperContext::create();
  platform::Value config = {{"jack", definition("jack", kJack, velmora::test::kJackReaderClass)},
                            {"air", definition("air", kAir, velmora::test::kAirReaderClass)}};
  context->setConfig(config);
  // Each device is built from its own config entry under the id that `useReader` passes.
  context->setSupportDevices({std::make_shared<VLSwiperDevice>(config["jack"], "jack"),
                              std::make_shared<VLSwiperDevice>(config["air"], "air")});
}

void ReaderStepsTest::TearDown() {
  // The wizard is dismissed and the work settled before the session's service is destroyed.
  if (wizard && wizard->isPresented()) wizard->dismissWizardWithComplete({});
  settle();
  if (context) context->destroyService();
  wizard.reset();
  window.reset();
  stage.reset();
  platform::Application::shared().reset();
  platform::AudioSession::shared().reset();
  platform::UIAnimation::setTimeScale(1);
  // Puts back the real swipe prompt (and anything else a test replaced).
  wizard_steps::registerSwiperWizardScenes();
  velmora::test::unregisterScriptedReaders();
  SandboxTest::TearDown();
}

void ReaderStepsTest::openWizard(std::shared_ptr<platform::ViewController> root) {
  wizard = SwipeWizardsController::newInstance();
  ASSERT_TRUE(wizard);
  wizard->setSwiperContext(context);
  wizard->setSwipeModuleDelegate(owner);
  // Without a root, the wizard picks its first step from the session's state.
  if (root) wizard->setRootViewController(root);
  ASSERT_TRUE(wizard->startWizardWithPresentedViewController(stage));
  settle();
  ASSERT_TRUE(wizard->isPresented());
}

std::shared_ptr<platform::ViewController> ReaderStepsTest::step(const std::string& sceneId) {
  auto screen = platform::Storyboard::instantiate(wizard_steps::kStoryboard, sceneId);
  // Hands the step the session under the context key, as the wizard would. An unknown scene id
  // gives null and sets nothing.
  if (screen) screen->setValueForKey(wizard_steps::kContextKey, context);
  return screen;
}

void ReaderStepsTest::useReader(const std::string& deviceId) { ASSERT_TRUE(context->useServiceBySwiperId(deviceId)); }

std::shared_ptr<JackReader> ReaderStepsTest::jack() const {
  // Null when no reader is in use or the current driver is not of the scripted type asked for.
  if (!context->usingService()) return nullptr;
  return std::dynamic_pointer_cast<JackReader>(context->usingService()->currentSwiper());
}

std::shared_ptr<AirReader> ReaderStepsTest::air() const {
  if (!context->usingService()) return nullptr;
  return std::dynamic_pointer_cast<AirReader>(context->usingService()->currentSwiper());
}

void ReaderStepsTest::plugIn(bool plugged) {
  // Plugging in reports a new device as available, and unplugging reports the old one as gone, as
  // the route-change reason.
  platform::AudioSession::shared().simulateRouteChange(
      plugged, plugged ? platform::AudioSessionRouteChangeReasonNewDeviceAvailable
                       : platform::AudioSessionRouteChangeReasonOldDeviceUnavailable);
}

}  // namespace reader_steps_test
