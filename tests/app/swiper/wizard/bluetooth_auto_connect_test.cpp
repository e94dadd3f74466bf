// Reconnecting the remembered Bluetooth reader before a reading: the wizard opens on its
// connecting step while the reader is searched for; the remembered device is connected as soon
// as the search lists it, without a choice by the merchant; the attempt gives up with
// "无法连接刷卡器" after 60 s, or at once when the merchant closes the step.
#include <gtest/gtest.h>

#include "app/core/app/application_data.h"
#include "app/swiper/status/pos_device_model.h"
#include "app/swiper/steps/connecting/swipe_connecting_view_controller.h"
#include "app/swiper/steps/swipe/swipe_indicate_view_controller.h"
#include "app/swiper/wizard/support/blt_swiper_auto_connect.h"
#include "tests/app/swiper/wizard/scripted_bluetooth_reader.h"
#include "tests/app/swiper/wizard/wizard_fixture.h"

namespace velmora::test {
namespace {

class BluetoothAutoConnectTest : public WizardTest {
 protected:
  static constexpr const char* kRemembered = "AIR-7";
  static constexpr const char* kAirSerial = "AIR0000000000007";

  void SetUp() override {
    WizardTest::SetUp();
    if (HasFatalFailure()) return;
    bluetooth = std::make_unique<ScriptedBluetoothReader>(context());
    context()->destroyService();  // no reader in use, so the remembered one is reconnected
    VLPOSDeviceModel::saveLastConnectedSwiepr(ScriptedBluetoothReader::kDeviceId, kRemembered, "2", std::nullopt);
  }
  void TearDown() override {
    // No step outlives the test as a delegate of the app's reader session.
    if (stage && stage->swipeWizard()) {
      bool closed = false;
      stage->dismssSwipeWizardComplete([&](SwipeWizardsController*) { closed = true; });
      EXPECT_TRUE(pumpUntil([&] { return closed; }));
    }
    bluetooth.reset();
    WizardTest::TearDown();
  }

  // The screen asks for a reading; the remembered reader is searched for.
  void start() {
    stage->showWzardAutoConnWithAppNames({}, [](SwipeWizardsController& wizard) { wizard.setPlaintAmount(100); });
    screen.settle();
    ASSERT_TRUE(stage->swipeWizard() && stage->swipeWizard()->isPresented()) << screen.renderScreen();
    ASSERT_TRUE(connecting()) << screen.renderScreen();
    ASSERT_TRUE(air());
    EXPECT_EQ(air()->searches, 1);
    ASSERT_TRUE(stage->autoConnect());
  }
  std::shared_ptr<SwipeConnectingViewController> connecting() const {
    return std::dynamic_pointer_cast<SwipeConnectingViewController>(screen.topViewController());
  }
  std::shared_ptr<AirReader> air() const { return bluetooth->reader(); }
  std::optional<std::string> remembered(const char* key) const { return appData()->userDefaultsObjForKey(key); }

  std::unique_ptr<ScriptedBluetoothReader> bluetooth;
};

TEST_F(BluetoothAutoConnectTest, TheRememberedReaderIsConnectedAsSoonAsTheSearchListsItWithoutAChoice) {
  FakeClockScope clock;
  gateway->setSwiperState(kAirSerial, sim::SwiperState::bound, "demo01");
  start();
  if (HasFatalFailure()) return;
  auto reader = air();

  // Another reader nearby is not the remembered one.
  reader->simulateFound({"AIR-3"}, {platform::Value("desc-3")});
  screen.settle();
  EXPECT_TRUE(reader->picks.empty());

  reader->simulateFound({"AIR-3", kRemembered}, {platform::Value("desc-3"), platform::Value("desc-7")});
  screen.settle();
  ASSERT_EQ(reader->picks.size(), 1u);
  EXPECT_EQ(reader->picks[0].index, 1);
  EXPECT_EQ(std::any_cast<platform::Value>(reader->picks[0].desc), "desc-7");
  auto step = connecting();
  ASSERT_TRUE(step) << "the merchant is shown no list to choose from: " << screen.renderScreen();
  ASSERT_TRUE(step->selectIndex());
  EXPECT_EQ(step->selectIndex()->section, 0);
  EXPECT_EQ(step->selectIndex()->row, 1);
  EXPECT_TRUE(step->isConnecting());
  EXPECT_TRUE(pumpUntil([&] { return !stage->autoConnect(); })) << "the finished attempt is let go";

  // The attempt is over: neither a later list nor the limit touches the connection.
  reader->simulateFound({kRemembered}, {platform::Value("desc-7")});
  clock.advance(std::chrono::seconds(61));
  screen.settle();
  EXPECT_EQ(reader->picks.size(), 1u);
  EXPECT_FALSE(screen.showsText("无法连接刷卡器")) << screen.renderScreen();
  ASSERT_TRUE(connecting()) << screen.renderScreen();

  // Connected: the serial is validated with the gateway and the reading goes on.
  reader->simulateConnected(kAirSerial);
  ASSERT_TRUE(pumpUntil([&] {
    auto top = screen.topViewController();
    return top && top->storyboardIdentifier() == SwipeIndicateViewController::kSceneId;
  })) << screen.renderScreen();
  EXPECT_EQ(remembered(kLastSwiperIdKey), ScriptedBluetoothReader::kDeviceId);
  EXPECT_EQ(remembered(kLastSwiperDeviceNameKey), kRemembered);
  EXPECT_EQ(remembered(kLastSwiperCsnKey), kAirSerial);
  EXPECT_EQ(remembered(kLastSwiperTypeKey), "2");
}

TEST_F(BluetoothAutoConnectTest, WithNoReaderAnsweringTheWizardClosesAfterSixtySecondsAndNotBefore) {
  FakeClockScope clock;
  start();
  if (HasFatalFailure()) return;
  auto reader = air();
  reader->simulateFound({"AIR-3"}, {platform::Value("desc-3")});

  clock.advance(std::chrono::seconds(59));
  screen.settle();
  EXPECT_FALSE(screen.showsText("无法连接刷卡器")) << screen.renderScreen();
  EXPECT_TRUE(stage->swipeWizard() && stage->swipeWizard()->isPresented());
  EXPECT_TRUE(connecting());

  clock.advance(std::chrono::seconds(1));
  ASSERT_TRUE(waitForText("无法连接刷卡器")) << screen.renderScreen();
  EXPECT_FALSE(stage->swipeWizard());
  EXPECT_FALSE(context()->usingService()) << "the reader session is dropped";
  EXPECT_GE(reader->disconnects, 1);
  EXPECT_TRUE(reader->picks.empty());
  EXPECT_EQ(stage->successes, 0);
  EXPECT_TRUE(pumpUntil([&] { return !stage->autoConnect(); }));
}

TEST_F(BluetoothAutoConnectTest, ClosingTheConnectingStepEndsTheAttemptAndForgetsTheRememberedReader) {
  FakeClockScope clock;
  start();
  if (HasFatalFailure()) return;

  ASSERT_TRUE(screen.tap(SwipeConnectingViewController::kCancelTitle)) << screen.lastFailure();
  ASSERT_TRUE(waitForText("无法连接刷卡器")) << screen.renderScreen();
  EXPECT_FALSE(screen.showsText("用户已取消")) << "one outcome only: " << screen.renderScreen();
  EXPECT_FALSE(stage->swipeWizard());
  EXPECT_FALSE(context()->usingService());
  EXPECT_FALSE(remembered(kLastSwiperIdKey));
  EXPECT_FALSE(remembered(kLastSwiperDeviceNameKey));
  EXPECT_FALSE(remembered(kLastSwiperTypeKey));
  EXPECT_TRUE(pumpUntil([&] { return !stage->autoConnect(); }));

  // The limit of the ended attempt passes without a second outcome.
  if (screen.alert()) screen.answerAlert("确定");
  clock.advance(std::chrono::seconds(61));
  screen.settle();
  EXPECT_FALSE(screen.alert()) << screen.renderScreen();
}

}  // namespace
}  // namespace velmora::test
