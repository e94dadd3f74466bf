/*
 * Tests the shared audio session: simulated headphone plugging changes the output and input route
 * and posts a route-change notification with its reason, and category and activation are set and
 * restored. The fixture resets the shared session before and after each test, so each test starts
 * unplugged, inactive and in the solo-ambient category.
 */
#include <gtest/gtest.h>

#include <thread>

#include "platform/audio/audio_session.h"
#include "platform/foundation/notification_center.h"
#include "tests/support/test_support.h"

namespace {

// The session is a process-wide shared object, so resetting it on both sides keeps one test's
// route or category from reaching the next.
class AudioSessionTest : public velmora::test::SandboxTest {
 protected:
  void SetUp() override {
    SandboxTest::SetUp();
    platform::AudioSession::shared().reset();
  }
  void TearDown() override {
    platform::AudioSession::shared().reset();
    SandboxTest::TearDown();
  }
};

TEST_F(AudioSessionTest, PluggingChangesTheRouteAndPostsTheReason) {
  auto& session = platform::AudioSession::shared();
  EXPECT_FALSE(session.isHeadphonePlugged());
  EXPECT_EQ(session.currentRoute().outputs.at(0).portType, platform::kAudioSessionPortBuiltInSpeaker);

  // The shared int serves only as the observer token. Each notification records its reason and the
  // thread that delivered it.
  auto observer = std::make_shared<int>(0);
  std::vector<std::pair<uint32_t, std::thread::id>> heard;
  platform::NotificationCenter::defaultCenter().addObserver(
      observer, platform::kAudioSessionRouteChangeNotification, [&](const platform::Notification& note) {
        heard.emplace_back(note.userInfo.at(platform::kAudioSessionRouteChangeReasonKey).get<uint32_t>(),
                           std::this_thread::get_id());
      });

  session.simulateRouteChange(true, platform::AudioSessionRouteChangeReasonNewDeviceAvailable);
  EXPECT_TRUE(session.isHeadphonePlugged());
  EXPECT_TRUE(session.isInputAvailable());
  EXPECT_EQ(session.currentRoute().inputs.at(0).portType, platform::kAudioSessionPortHeadsetMic);

  std::thread::id other;
  // The unplug happens on a second thread and is joined before the checks. The test expects its
  // notification to be delivered on that thread, not on the main loop.
  std::thread([&] {
    other = std::this_thread::get_id();
    session.simulateRouteChange(false, platform::AudioSessionRouteChangeReasonOldDeviceUnavailable);
  }).join();
  EXPECT_FALSE(session.isHeadphonePlugged());

  // Posts a route notification with the category-change reason without changing the route, so the
  // headphones stay unplugged. The test expects the three reasons to arrive as 1, 2 and 3, in
  // order.
  session.simulateRouteNotification(platform::AudioSessionRouteChangeReasonCategoryChange);
  ASSERT_EQ(heard.size(), 3u);
  EXPECT_EQ(heard[0].first, 1u);
  EXPECT_EQ(heard[1].first, 2u);
  EXPECT_EQ(heard[1].second, other);  // posted on the thread that caused the change
  EXPECT_EQ(heard[2].first, 3u);
  EXPECT_FALSE(session.isHeadphonePlugged());
}

TEST_F(AudioSessionTest, CategoryAndActivation) {
  auto& session = platform::AudioSession::shared();
  EXPECT_TRUE(session.setCategory(platform::kAudioSessionCategoryPlayAndRecord));
  EXPECT_TRUE(session.setActive(true));
  EXPECT_EQ(session.category(), platform::kAudioSessionCategoryPlayAndRecord);
  EXPECT_TRUE(session.isActive());
  // reset deactivates the session and returns its category to solo ambient.
  session.reset();
  EXPECT_FALSE(session.isActive());
  EXPECT_EQ(session.category(), platform::kAudioSessionCategorySoloAmbient);
}

}  // namespace
