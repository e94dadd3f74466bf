#include "tests/app/swiper/steps/reader_steps_fixture.h"

#include "app/swiper/steps/swiper_wizard_scenes.h"
#include "app/swiper/steps/wizard_step_support.h"
#include "app/swiper/swiper_registry.h"
#include "app/swiper/swiper_service.h"
#include "platform/audio/audio_session.h"
#include "platform/bluetooth/central_manager.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/animation.h"
#include "platform/ui/application.h"
#include "platform/ui/storyboard.h"

namespace reader_steps_test {

namespace {

platform::Value definition(const std::string& id, const std::string& name, const std::string& driver) {
  return platform::Value{{"deviceId", id}, {"description", name}, {"icon", id + "_icon"}, {"swiper", driver}};
}

}  // namespace

JackReader::JackReader(platform::Value config) : VLBaseSwiper("JackReader", std::move(config)) {
  setCapability(VLSwiperCapabilityAudio | VLSwiperCapabilityMagcard);
}

void JackReader::connect(VLSwiperCompletion complete) {
  ++connects;
  if (holdConnect) {
    held_ = std::move(complete);
    return;
  }
  answer(std::move(complete));
}

void JackReader::finishConnect() { answer(std::move(held_)); }

void JackReader::answer(VLSwiperCompletion complete) {
  connected_ = true;
  setCsn(serial);
  platform::RunLoop::main().post([complete = std::move(complete), csn = serial] {
    if (complete) complete(VLSwiperResult::successResult(csn));
  });
}

void JackReader::disconnect() {
  ++disconnects;
  connected_ = false;
  VLBaseSwiper::disconnect();
}

AirReader::AirReader(platform::Value config) : VLBaseSwiper("AirReader", std::move(config)) {
  setCapability(VLSwiperCapabilityBluetooth | VLSwiperCapabilityMagcard | VLSwiperCapabilityICCard);
}

void AirReader::simulateFound(std::vector<std::string> names, const std::vector<std::any>& descs) {
  names_ = std::move(names);
  if (auto observer = connectObserver()) observer->choiseBlueDevice(descs);
}

void AirReader::simulateConnected(const std::string& csn) {
  connected_ = true;
  setCsn(csn);
  if (auto observer = connectObserver()) observer->connectStateChanged(VLSwiperConnectStatePlugged, nullptr);
}

void AirReader::disconnect() {
  ++disconnects;
  connected_ = false;
  VLBaseSwiper::disconnect();
}

std::optional<std::string> AirReader::bluetoolsDeviceNameAtSearchListIndex(int64_t index) {
  if (index < 0 || index >= static_cast<int64_t>(names_.size())) return std::nullopt;
  return names_[index];
}

bool AirReader::selectPOSSubDeviceDesc(const std::any& desc, int64_t index) {
  picks.push_back({index, desc});
  return true;
}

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
  platform::Storyboard::registerScene(wizard_steps::kStoryboard, "swipeIndicate",
                                      [] { return std::make_shared<SwipePromptStandIn>(); });
  VLSwiperRegistry::registerDriver("JackReader", [](const platform::Value& config) {
    return std::static_pointer_cast<VLBaseSwiper>(std::make_shared<JackReader>(config));
  });
  VLSwiperRegistry::registerDriver("AirReader", [](const platform::Value& config) {
    return std::static_pointer_cast<VLBaseSwiper>(std::make_shared<AirReader>(config));
  });

  window = std::make_shared<platform::Window>();
  window->makeKeyAndVisible();
  stage = std::make_shared<platform::ViewController>();
  window->setRootViewController(stage);
  screen = platform::ScreenDriver(window);

  context = VLSwiperContext::create();
  platform::Value config = {{"jack", definition("jack", kJack, "JackReader")},
                            {"air", definition("air", kAir, "AirReader")}};
  context->setConfig(config);
  context->setSupportDevices({std::make_shared<VLSwiperDevice>(config["jack"], "jack"),
                              std::make_shared<VLSwiperDevice>(config["air"], "air")});
}

void ReaderStepsTest::TearDown() {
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
  VLSwiperRegistry::unregisterDriver("JackReader");
  VLSwiperRegistry::unregisterDriver("AirReader");
  SandboxTest::TearDown();
}

void ReaderStepsTest::openWizard(std::shared_ptr<platform::ViewController> root) {
  wizard = SwipeWizardsController::newInstance();
  ASSERT_TRUE(wizard);
  wizard->setSwiperContext(context);
  wizard->setSwipeModuleDelegate(owner);
  if (root) wizard->setRootViewController(root);
  ASSERT_TRUE(wizard->startWizardWithPresentedViewController(stage));
  settle();
  ASSERT_TRUE(wizard->isPresented());
}

std::shared_ptr<platform::ViewController> ReaderStepsTest::step(const std::string& sceneId) {
  auto screen = platform::Storyboard::instantiate(wizard_steps::kStoryboard, sceneId);
  if (screen) screen->setValueForKey(wizard_steps::kContextKey, context);
  return screen;
}

void ReaderStepsTest::useReader(const std::string& deviceId) { ASSERT_TRUE(context->useServiceBySwiperId(deviceId)); }

std::shared_ptr<JackReader> ReaderStepsTest::jack() const {
  if (!context->usingService()) return nullptr;
  return std::dynamic_pointer_cast<JackReader>(context->usingService()->currentSwiper());
}

std::shared_ptr<AirReader> ReaderStepsTest::air() const {
  if (!context->usingService()) return nullptr;
  return std::dynamic_pointer_cast<AirReader>(context->usingService()->currentSwiper());
}

void ReaderStepsTest::plugIn(bool plugged) {
  platform::AudioSession::shared().simulateRouteChange(
      plugged, plugged ? platform::AudioSessionRouteChangeReasonNewDeviceAvailable
                       : platform::AudioSessionRouteChangeReasonOldDeviceUnavailable);
}

}  // namespace reader_steps_test
