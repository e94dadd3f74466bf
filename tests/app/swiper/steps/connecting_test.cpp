// The connecting step inside a presented wizard: an audio reader connects on appearance or,
// while missing, shows the plug-in picture until it is plugged in; a Bluetooth reader waits for
// a device and connects the one handed over; a second connect while connecting starts nothing;
// the owner may hold the step on "已连接" until it lets the wizard go on.
#include <gtest/gtest.h>

#include "app/swiper/steps/connecting/swipe_connecting_view_controller.h"
#include "app/swiper/steps/connecting/vl_audio_swiper_connecting_view.h"
#include "app/swiper/swiper_service.h"
#include "platform/ui/image_view.h"
#include "platform/ui/index_path.h"
#include "platform/ui/layer.h"
#include "tests/app/swiper/steps/reader_steps_fixture.h"

namespace reader_steps_test {
namespace {

class ConnectingTest : public ReaderStepsTest {
 protected:
  std::shared_ptr<SwipeConnectingViewController> connecting() const {
    return std::dynamic_pointer_cast<SwipeConnectingViewController>(top());
  }
  std::shared_ptr<VLAudioSwiperConnectingView> picture() const {
    auto step = connecting();
    return step ? std::dynamic_pointer_cast<VLAudioSwiperConnectingView>(step->connectingAnimationView()) : nullptr;
  }
  // The reader picture moves into the jack and back without end.
  bool pictureKeepsMoving() const {
    auto view = picture();
    if (!view || !view->vAudioSwiperImg()) return false;
    auto* moving = view->vAudioSwiperImg()->layer().animationForKey(VLAudioSwiperConnectingView::kAnimationKey);
    return moving && moving->repeatsForever && moving->autoreverses;
  }
};

TEST_F(ConnectingTest, APluggedAudioReaderConnectsOnAppearanceAndGoesOnToTheSwipePrompt) {
  plugIn(true);
  useReader("jack");
  auto reader = jack();
  openWizard();
  // An unconnected audio reader opens on the connecting step, which connects it right away.
  ASSERT_FALSE(wizard->viewControllers().empty());
  EXPECT_TRUE(std::dynamic_pointer_cast<SwipeConnectingViewController>(wizard->viewControllers().front()));
  EXPECT_EQ(reader->connects, 1);
  EXPECT_EQ(owner->csns, std::vector<std::string>{reader->serial});
  auto prompt = std::dynamic_pointer_cast<SwipePromptStandIn>(top());
  ASSERT_TRUE(prompt) << screen.renderScreen();
  EXPECT_EQ(prompt->context, context);
}

TEST_F(ConnectingTest, AMissingAudioReaderIsAskedForUntilPluggedInThenConnectsAfterAFifthOfASecond) {
  velmora::test::FakeClockScope clock;
  useReader("jack");
  openWizard();
  auto step = connecting();
  ASSERT_TRUE(step);
  settle();
  auto reader = jack();
  EXPECT_EQ(reader->connects, 0);
  EXPECT_TRUE(screen.showsText("请插入刷卡器")) << screen.renderScreen();
  EXPECT_TRUE(pictureKeepsMoving());
  // The step shows the missing reader itself: the wizard adds no alert.
  EXPECT_FALSE(screen.alert());
  EXPECT_TRUE(owner->results.empty());

  plugIn(true);
  settle();
  EXPECT_TRUE(screen.showsText("正在连接刷卡器")) << screen.renderScreen();
  EXPECT_FALSE(pictureKeepsMoving());
  auto img = picture()->vAudioSwiperImg();
  EXPECT_EQ(img->layer().position(), picture()->audioSwiperDestinationPoint());
  EXPECT_EQ(reader->connects, 0);
  clock.advance(std::chrono::milliseconds(150));
  settle();
  EXPECT_EQ(reader->connects, 0);
  clock.advance(std::chrono::milliseconds(50));
  settle();
  EXPECT_EQ(reader->connects, 1);
  settle();
  EXPECT_TRUE(std::dynamic_pointer_cast<SwipePromptStandIn>(top())) << screen.renderScreen();
}

TEST_F(ConnectingTest, ABluetoothStepWaitsForADeviceAndConnectsTheOneHandedOverOnce) {
  useReader("air");
  openWizard(step(SwipeConnectingViewController::kSceneId));
  auto step = connecting();
  ASSERT_TRUE(step);
  settle();
  auto reader = air();
  EXPECT_TRUE(reader->picks.empty());
  EXPECT_FALSE(step->isConnecting());
  EXPECT_FALSE(step->connectingAnimationView());  // no jack picture for a Bluetooth reader

  // As the auto-connect hands over the device it found: by key, then "connect", twice.
  std::any found = platform::Value("desc-7");
  ASSERT_TRUE(step->setValueForKey("selectDevice", found));
  ASSERT_TRUE(step->setValueForKey("selectIndex", platform::IndexPath{0, 3}));
  ASSERT_TRUE(step->performSelector("connect"));
  ASSERT_TRUE(step->performSelector("connect"));
  ASSERT_EQ(reader->picks.size(), 1u);
  EXPECT_EQ(reader->picks[0].index, 3);
  EXPECT_EQ(std::any_cast<platform::Value>(reader->picks[0].desc), "desc-7");
  EXPECT_TRUE(step->isConnecting());

  reader->simulateConnected("AIR0000000000007");
  settle();
  EXPECT_TRUE(std::dynamic_pointer_cast<SwipePromptStandIn>(top())) << screen.renderScreen();
}

TEST_F(ConnectingTest, ASecondConnectWhileAnAudioReaderConnectsStartsNothing) {
  plugIn(true);
  useReader("jack");
  jack()->holdConnect = true;
  openWizard();
  auto step = connecting();
  ASSERT_TRUE(step);
  settle();
  EXPECT_EQ(jack()->connects, 1);
  step->connect();
  step->connect();
  settle();
  EXPECT_EQ(jack()->connects, 1);
  EXPECT_EQ(top(), step);
  jack()->finishConnect();
  settle();
  EXPECT_TRUE(std::dynamic_pointer_cast<SwipePromptStandIn>(top()));
}

TEST_F(ConnectingTest, AnOwnerHoldingTheSerialKeepsTheStepConnectedUntilItLetsTheWizardGoOn) {
  plugIn(true);
  useReader("jack");
  owner->csnAnswer = false;
  openWizard();
  auto step = connecting();
  ASSERT_TRUE(step);
  settle();
  EXPECT_EQ(owner->csns.size(), 1u);
  EXPECT_EQ(top(), step);
  EXPECT_TRUE(step->isConnected());
  EXPECT_TRUE(screen.showsText(SwipeConnectingViewController::kConnectedTitle)) << screen.renderScreen();
  wizard->continueWizards();
  settle();
  EXPECT_TRUE(std::dynamic_pointer_cast<SwipePromptStandIn>(top())) << screen.renderScreen();
  // Once the prompt is on top, a late go-ahead does not push it again.
  wizard->continueWizards();
  settle();
  EXPECT_EQ(wizard->viewControllers().size(), 2u);
}

TEST_F(ConnectingTest, CancellingTheConnectionForgetsTheReader) {
  useReader("jack");
  auto reader = jack();
  openWizard();
  ASSERT_TRUE(screen.tap(SwipeConnectingViewController::kCancelTitle)) << screen.lastFailure();
  EXPECT_EQ(owner->cancels, 1);
  EXPECT_FALSE(context->usingService());
  EXPECT_EQ(reader->disconnects, 1);
}

}  // namespace
}  // namespace reader_steps_test
