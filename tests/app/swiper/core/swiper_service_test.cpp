/*
 * Tests VLSwiperService's connection handling for audio and Bluetooth readers. It covers the check
 * of the audio route or radio state before connecting, busy answers to overlapping connects, a 2 s
 * limit on learning the radio state, route changes, and forwarding of driver events to the
 * context's delegates. The fixture resets the shared audio session and Bluetooth radio around each
 * test and runs a fake clock, so settle and advance decide when queued work and timers run. A
 * result goes to the completion passed to connectSwiper or, when there is none, to the delegates
 * as didConnect or didDisconnect.
 */
#include <gtest/gtest.h>

#include <thread>

#include "app/swiper/record/card_app_obj.h"
#include "app/swiper/swiper_context.h"
#include "app/swiper/swiper_service.h"
#include "platform/audio/audio_session.h"
#include "platform/bluetooth/central_manager.h"
#include "app/core/util/log_manager.h"
#include "tests/app/swiper/core/scripted_swiper.h"

namespace {

using swiper_test::RecordingDelegate;
using swiper_test::ScriptedSwiper;

constexpr int kAudio = VLSwiperCapabilityAudio | VLSwiperCapabilityMagcard | VLSwiperCapabilityICCard;      // 25
constexpr int kBluetooth = VLSwiperCapabilityBluetooth | VLSwiperCapabilityMagcard | VLSwiperCapabilityICCard;  // 26

class ServiceTest : public velmora::test::SandboxTest {
 protected:
  void SetUp() override {
    SandboxTest::SetUp();
    clock_.emplace();
    // Both are process-wide singletons, so state from one test would otherwise carry into the
    // next.
    platform::AudioSession::shared().reset();
    platform::BluetoothRadio::shared().reset();
    context = VLSwiperContext::create();
    delegate = std::make_shared<RecordingDelegate>();
    context->addDelegate(delegate);
  }
  void TearDown() override {
    // Disconnecting before release ends the service's radio, route and battery observations.
    if (service) service->disConnectSwiper();
    service.reset();
    driver.reset();
    platform::AudioSession::shared().reset();
    platform::BluetoothRadio::shared().reset();
    clock_.reset();
    SandboxTest::TearDown();
  }

  // The capability bits alone choose the audio path or the Bluetooth path. Each call makes a fresh
  // driver and service.
  void makeService(int capability) {
    driver = std::make_shared<ScriptedSwiper>(platform::Value{{"capability", capability}});
    service = VLSwiperService::create(driver, context);
  }
  // Lets the main queue and the driver's queues run what is due.
  void settle() {
    // Main-queue work may post driver work, which then posts results back to the main queue. Hence
    // the drain, settle, drain sequence.
    platform::RunLoop::main().drain();
    driver->settle();
    platform::RunLoop::main().drain();
  }
  void advance(double seconds) {
    clock_->advance(platform::seconds(seconds));
    settle();
  }

  std::optional<velmora::test::FakeClockScope> clock_;
  std::shared_ptr<VLSwiperContext> context;
  std::shared_ptr<RecordingDelegate> delegate;
  std::shared_ptr<ScriptedSwiper> driver;
  std::shared_ptr<VLSwiperService> service;
  LogCapture quiet_;  // keeps the reader log out of the test output
};

// With the audio reader unplugged, the connect is refused within the call with code 8, and the
// driver is never asked.
TEST_F(ServiceTest, AudioReaderNotPluggedIsRefusedAtOnceWithoutAskingTheDriver) {
  makeService(kAudio);
  VLSwiperResultRef answer;
  service->connectSwiper([&](VLSwiperResultRef r) { answer = r; });
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->code(), VLSwiperResultNotConnected);
  EXPECT_EQ(answer->message(), "设备未连接");
  settle();
  EXPECT_TRUE(driver->calls().empty());

  // Without a completion the delegates hear it.
  service->connectSwiper();
  EXPECT_EQ(delegate->events, (std::vector<std::string>{"didDisconnect:8"}));
}

// With the audio reader plugged in, the connect reaches the driver and the answer carries the
// serial it returned.
TEST_F(ServiceTest, AudioReaderPluggedConnectsThroughTheDriver) {
  platform::AudioSession::shared().simulateRouteChange(true, platform::AudioSessionRouteChangeReasonNewDeviceAvailable);
  makeService(kAudio);
  driver->script("connect", VLSwiperResult::successResult(std::string("CSN-1")));
  VLSwiperResultRef answer;
  service->connectSwiper([&](VLSwiperResultRef r) { answer = r; });
  settle();
  ASSERT_TRUE(answer);
  EXPECT_TRUE(answer->isSuccess());
  EXPECT_EQ(answer->stringValue(), "CSN-1");
  EXPECT_TRUE(service->isAudioAvailable());

  // Connected now: both forms answer at once with the serial, without the driver.
  VLSwiperResultRef again;
  service->connectSwiper([&](VLSwiperResultRef r) { again = r; });
  ASSERT_TRUE(again);
  EXPECT_EQ(again->stringValue(), "CSN-1");
  service->connectSwiper();
  EXPECT_EQ(delegate->events, (std::vector<std::string>{"didConnect"}));
  // Three connect calls lead to only one driver connect.
  EXPECT_EQ(driver->calls(), (std::vector<std::string>{"connect"}));
}

TEST_F(ServiceTest, DriverConnectFailureReachesTheDelegates) {
  platform::AudioSession::shared().simulateRouteChange(true, platform::AudioSessionRouteChangeReasonNewDeviceAvailable);
  makeService(kAudio);
  // The driver's cancel code 7 reaches the delegates as didDisconnect:7.
  driver->script("connect", VLSwiperResult::failResultWithCode(VLSwiperResultCanceled));
  service->connectSwiper();
  settle();
  EXPECT_EQ(delegate->events, (std::vector<std::string>{"didDisconnect:7"}));
}

// Each of these radio states maps to its own code, with no driver call. disConnectSwiper ends the
// observation before the next case makes a new service.
TEST_F(ServiceTest, BluetoothStatesDecideTheCheck) {
  const std::pair<int64_t, int> cases[] = {
      {platform::CBManagerStateUnsupported, VLSwiperResultBluetoothUnsupported},
      {platform::CBManagerStateUnauthorized, VLSwiperResultBluetoothUnauthorized},
      {platform::CBManagerStatePoweredOff, VLSwiperResultBluetoothOff},
  };
  for (auto [state, code] : cases) {
    SCOPED_TRACE(state);
    platform::BluetoothRadio::shared().setState(state);
    makeService(kBluetooth);
    VLSwiperResultRef answer;
    service->connectSwiper([&](VLSwiperResultRef r) { answer = r; });
    settle();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->code(), code);
    EXPECT_EQ(service->bleState(), state);
    EXPECT_TRUE(driver->calls().empty());
    service->disConnectSwiper();
  }
}

// While the radio state is unknown, the check waits. Once the radio is powered on within the
// limit, the driver connect starts and the check's timer no longer answers.
TEST_F(ServiceTest, BluetoothStateLearnedWithinTheLimitConnects) {
  platform::BluetoothRadio::shared().setState(platform::CBManagerStateUnknown);
  makeService(kBluetooth);
  std::vector<VLSwiperResultRef> answers;
  service->connectSwiper([&](VLSwiperResultRef r) { answers.push_back(r); });
  settle();
  EXPECT_TRUE(answers.empty());
  EXPECT_TRUE(service->isCheckingConnect());

  advance(0.5);
  platform::BluetoothRadio::shared().setState(platform::CBManagerStatePoweredOn);
  settle();
  EXPECT_EQ(driver->calls(), (std::vector<std::string>{"connect"}));
  advance(2.0);
  EXPECT_TRUE(answers.empty());  // the connection is the driver's now; no time-out of the check
}

// At 1.9 s there is still no answer. At exactly 2.0 s the time-out answer arrives.
TEST_F(ServiceTest, BluetoothStateUnknownForTwoSecondsTimesOut) {
  platform::BluetoothRadio::shared().setState(platform::CBManagerStateUnknown);
  makeService(kBluetooth);
  std::vector<VLSwiperResultRef> answers;
  service->connectSwiper([&](VLSwiperResultRef r) { answers.push_back(r); });
  advance(1.9);
  EXPECT_TRUE(answers.empty());
  advance(0.1);
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0]->code(), VLSwiperResultTimeout);
  EXPECT_TRUE(driver->calls().empty());
}

// A second connect at 1.5 s answers the first with Busy at once. The new check starts its own
// limit, so 1.0 s later nothing has timed out.
TEST_F(ServiceTest, SecondConnectWhileTheCheckWaitsAnswersTheFirstBusy) {
  platform::BluetoothRadio::shared().setState(platform::CBManagerStateUnknown);
  makeService(kBluetooth);
  std::vector<VLSwiperResultRef> first, second;
  service->connectSwiper([&](VLSwiperResultRef r) { first.push_back(r); });
  advance(1.5);
  service->connectSwiper([&](VLSwiperResultRef r) { second.push_back(r); });
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0]->code(), VLSwiperResultBusy);

  // The earlier limit does not cut the new check short: it has its own 2.0 s.
  advance(1.0);
  EXPECT_TRUE(second.empty());
  platform::BluetoothRadio::shared().setState(platform::CBManagerStatePoweredOn);
  settle();
  EXPECT_EQ(driver->calls(), (std::vector<std::string>{"connect"}));
  EXPECT_EQ(first.size(), 1u);
}

// While the driver's connect is pending, a second connect is refused with Busy. The first
// completion still receives the driver's result once the operation finishes.
TEST_F(ServiceTest, SecondConnectWhileTheDriverConnectsIsRefusedBusy) {
  platform::AudioSession::shared().simulateRouteChange(true, platform::AudioSessionRouteChangeReasonNewDeviceAvailable);
  makeService(kAudio);
  std::vector<VLSwiperResultRef> first, second;
  service->connectSwiper([&](VLSwiperResultRef r) { first.push_back(r); });
  settle();
  service->connectSwiper([&](VLSwiperResultRef r) { second.push_back(r); });
  settle();
  ASSERT_EQ(second.size(), 1u);
  EXPECT_EQ(second[0]->code(), VLSwiperResultBusy);
  EXPECT_TRUE(first.empty());
  driver->operationFinishedWithResult(VLSwiperResult::successResult(std::string("CSN-9")));
  settle();
  ASSERT_EQ(first.size(), 1u);
  EXPECT_TRUE(first[0]->isSuccess());
}

// Disconnecting while the check waits drops the completion, stops observing the radio and resets
// bleState to 0. A later power-on and time passing answer no one.
TEST_F(ServiceTest, GivingUpWhileTheCheckWaitsAnswersNobody) {
  platform::BluetoothRadio::shared().setState(platform::CBManagerStateUnknown);
  makeService(kBluetooth);
  int answers = 0;
  service->connectSwiper([&](VLSwiperResultRef) { ++answers; });
  service->disConnectSwiper();
  EXPECT_FALSE(service->observingBLE());
  EXPECT_EQ(service->bleState(), 0);
  platform::BluetoothRadio::shared().setState(platform::CBManagerStatePoweredOn);
  advance(3);
  EXPECT_EQ(answers, 0);
  EXPECT_TRUE(delegate->events.empty());
}

// The reset radio reports powered on, so the check passes. Switching it off afterwards sends
// didDisconnect:8 with the not-connected text.
TEST_F(ServiceTest, BluetoothSwitchedOffWhileConnectedTellsTheDelegates) {
  makeService(kBluetooth);
  service->checkConnect([](VLSwiperResultRef) {});
  settle();
  EXPECT_EQ(service->bleState(), platform::CBManagerStatePoweredOn);
  platform::BluetoothRadio::shared().setState(platform::CBManagerStatePoweredOff);
  settle();
  EXPECT_EQ(delegate->events, (std::vector<std::string>{"didDisconnect:8"}));
  EXPECT_EQ(delegate->lastDisconnect->message(), "设备未连接");
}

TEST_F(ServiceTest, PluggingHoldsReaderOperationsForTwoPointThreeSeconds) {
  makeService(kAudio);
  service->connectSwiper([](VLSwiperResultRef) {});  // installs the route observation
  platform::AudioSession::shared().simulateRouteChange(true, platform::AudioSessionRouteChangeReasonNewDeviceAvailable);
  settle();
  EXPECT_EQ(delegate->events, (std::vector<std::string>{"plugged"}));
  EXPECT_TRUE(service->isAudioAvailable());

  driver->swipe([](VLSwiperResultRef) {});
  advance(2.25);
  EXPECT_FALSE(driver->hasOperation());
  advance(0.05);
  EXPECT_TRUE(driver->hasOperation());
}

// Unplugging clears the serial within the route-change call on the reporting thread. The delegates
// are told later, on the main queue.
TEST_F(ServiceTest, UnpluggingForgetsTheSerial) {
  platform::AudioSession::shared().simulateRouteChange(true, platform::AudioSessionRouteChangeReasonNewDeviceAvailable);
  makeService(kAudio);
  driver->script("connect", VLSwiperResultRef(VLSwiperResult::successResult(std::string("CSN-1"))));
  service->connectSwiper([](VLSwiperResultRef) {});
  settle();
  ASSERT_EQ(driver->csn(), "CSN-1");

  // A route change that leaves headphones in place changes nothing.
  platform::AudioSession::shared().simulateRouteChange(true, platform::AudioSessionRouteChangeReasonOldDeviceUnavailable);
  settle();
  EXPECT_EQ(driver->csn(), "CSN-1");
  EXPECT_TRUE(delegate->events.empty());

  // Unplugged on another thread, as the audio session reports it.
  std::thread([] {
    platform::AudioSession::shared().simulateRouteChange(false, platform::AudioSessionRouteChangeReasonOldDeviceUnavailable);
  }).join();
  EXPECT_EQ(driver->csn(), "");
  EXPECT_FALSE(service->isAudioAvailable());
  EXPECT_TRUE(delegate->events.empty());  // told on the main queue, not on the session's thread
  settle();
  EXPECT_EQ(delegate->events, (std::vector<std::string>{"didDisconnect:8"}));
}

TEST_F(ServiceTest, DriverEvents) {
  makeService(kBluetooth);
  // Connecting, connected and connect-failed states send the delegates nothing.
  service->connectStateChanged(VLSwiperConnectStateConnecting, nullptr);
  service->connectStateChanged(VLSwiperConnectStateConnected, nullptr);
  service->connectStateChanged(VLSwiperConnectStateConnectFailed, nullptr);
  settle();
  EXPECT_TRUE(delegate->events.empty());

  service->connectStateChanged(VLSwiperConnectStatePlugged, nullptr);
  EXPECT_TRUE(delegate->events.empty());  // always through the main queue
  // Plugged becomes didConnect, and Disconnected carries its result's code, here 6.
  service->connectStateChanged(VLSwiperConnectStateDisconnected, VLSwiperResult::failResultWithCode(VLSwiperResultLowBattery));
  settle();
  EXPECT_EQ(delegate->events, (std::vector<std::string>{"didConnect", "didDisconnect:6"}));

  // These two reach the delegates without any settling.
  service->choiseBlueDevice({std::string("one"), std::string("two")});
  service->swiperCardSupportedApps(driver, {CardAppObj::appObjWithCode("CREDIT", "信用卡")});
  EXPECT_EQ(delegate->events.back(), "loadedCardApps:1");
  EXPECT_TRUE(delegate->has("choiseYourDevice:2"));
}

// Low battery is observed from the moment the service is created. Only the change to true is told.
// After disconnecting, the battery is no longer observed.
TEST_F(ServiceTest, LowBatteryIsToldWhenItBecomesTrue) {
  makeService(kAudio);
  EXPECT_TRUE(service->batteryLowObserveAdded());
  driver->setBatteryLow(true);
  driver->setBatteryLow(false);
  EXPECT_EQ(delegate->events, (std::vector<std::string>{"batteryLow"}));
  service->disConnectSwiper();
  EXPECT_FALSE(service->batteryLowObserveAdded());
  driver->setBatteryLow(true);
  EXPECT_EQ(delegate->events.size(), 1u);
}

// Without a serial the reader is unavailable, so encryptMac fails within the call and resetFactor
// is empty. With a serial, the MAC goes to the driver and the factor is 16 characters.
TEST_F(ServiceTest, MacAndFactorNeedAnAvailableReader) {
  makeService(kAudio);
  VLSwiperResultRef answer;
  service->encryptMac("text", [&](VLSwiperResultRef r) { answer = r; });
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->code(), VLSwiperResultFailed);
  EXPECT_EQ(answer->message(), "刷卡器未连接");
  EXPECT_EQ(service->resetFactor(), "");

  driver->setCsn("CSN-1");
  driver->script("encryptMac", VLSwiperResult::successResult(std::string("MAC1")));
  service->encryptMac("text", [&](VLSwiperResultRef r) { answer = r; });
  settle();
  EXPECT_EQ(answer->stringValue(), "MAC1");
  EXPECT_EQ(service->resetFactor().size(), 16u);
}

// A reader with neither link kind gets a check result of 1, so connectSwiper goes straight to the
// driver.
TEST_F(ServiceTest, ReaderWithoutLinkKindConnectsWithoutChecks) {
  makeService(VLSwiperCapabilityMagcard | VLSwiperCapabilityICCard);
  EXPECT_EQ(service->checkConnectResult(), 1);
  driver->script("connect", VLSwiperResult::successResult(std::string("SIM-1")));
  VLSwiperResultRef answer;
  service->connectSwiper([&](VLSwiperResultRef r) { answer = r; });
  settle();
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->stringValue(), "SIM-1");
}

}  // namespace
