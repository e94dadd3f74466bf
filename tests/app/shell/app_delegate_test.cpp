// Launch, global access, the logout registry, login expiry and the home-screen shortcuts.
#include <gtest/gtest.h>

#include "app/core/app/application_data.h"
#include "app/core/app/golable_attribute.h"
#include "app/core/models/account_model.h"
#include "app/shell/app_delegate.h"
#include "app/swiper/swiper_context.h"
#include "platform/analytics/analytics_client.h"
#include "platform/foundation/device.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/user_defaults.h"
#include "platform/ui/application.h"
#include "tests/fixtures/app_fixture.h"

namespace velmora::test {
namespace {

// Records its name when a logout reaches it, so a test can see which registered screens were told
// and in what order.
class RecordingScreen : public VLAuthentication {
 public:
  explicit RecordingScreen(std::vector<std::string>& log, std::string name) : log_(log), name_(std::move(name)) {}
  void logoutSender(const std::any&) override { log_.push_back(name_); }

 private:
  // Held by reference, so the vector must outlive the screen; both live in the test body.
  std::vector<std::string>& log_;
  std::string name_;
};

class AppDelegateTest : public AppTest {
 protected:
  platform::Application& app() { return platform::Application::shared(); }
};

TEST_F(AppDelegateTest, LaunchWiresTheProcessWideObjects) {
  EXPECT_EQ(GolableAttribute::applicationData(), appData());
  EXPECT_EQ(GolableAttribute::accountModel(), account());
  ASSERT_TRUE(GolableAttribute::swiperContext());
  EXPECT_FALSE(account()->isDidLogin());
  EXPECT_EQ(app().statusBarStyle(), 1);
  EXPECT_TRUE(platform::AnalyticsClient::shared().isStarted());
  EXPECT_EQ(platform::AnalyticsClient::shared().channelId(), "PQM");
  // Right after launch the delegate is the single registered logout receiver.
  auto registry = GolableAttribute::weakAuthenticationItems();
  ASSERT_EQ(registry->size(), 1u);
  EXPECT_EQ((*registry)[0].lock(), delegate);
}

TEST_F(AppDelegateTest, LogoutReachesLiveEntriesSkipsReleasedOnesAndKeepsOnlyTheRegistry) {
  ASSERT_TRUE(login().succ);
  auto place = std::make_shared<VLLocationInfo>();
  place->city = "上海";
  appData()->setLocation(place);
  // Extra state is set here so the test can show that logout clears the location, its stored copy
  // and the context attributes.
  appData()->setApplicationContextAttribute(std::string("x"), "other");

  std::vector<std::string> log;
  auto released = std::make_shared<RecordingScreen>(log, "released");
  auto kept = std::make_shared<RecordingScreen>(log, "kept");
  GolableAttribute::addAuthenticationItem(released);
  GolableAttribute::addAuthenticationItem(kept);
  // Dropping the only strong reference leaves a dead weak entry, which logout must skip.
  released.reset();

  auto before = account();
  GolableAttribute::logout(std::any{});
  EXPECT_EQ(log, std::vector<std::string>{"kept"});
  // Logout installs a fresh account model that is not logged in, rather than resetting the old
  // one.
  EXPECT_NE(account(), before);
  EXPECT_FALSE(account()->isDidLogin());
  EXPECT_EQ(appData()->location(), nullptr);
  EXPECT_FALSE(platform::UserDefaults::standard().object("location").has_value());
  EXPECT_FALSE(appData()->applicationContextAttributeForKey("other").has_value());
  // Delegate plus two screens: the released screen's slot stays in the registry.
  EXPECT_EQ(GolableAttribute::weakAuthenticationItems()->size(), 3u) << "null slots are never compacted";
}

TEST_F(AppDelegateTest, TwoLoginExpiredPostsRunTwoLogouts) {
  auto first = account();
  platform::NotificationCenter::defaultCenter().post("loginExpire", first);
  auto second = account();
  // Each post runs its own logout, so the account object changes once per post.
  platform::NotificationCenter::defaultCenter().post("loginExpire", second);
  EXPECT_NE(first, second);
  EXPECT_NE(second, account());
}

TEST_F(AppDelegateTest, ShortcutsFollowTheLoginWhenGoingToTheBackground) {
  app().enterBackground();
  // Without a login, going to the background sets no shortcuts.
  EXPECT_FALSE(app().shortcutItems().has_value());
  app().enterForeground();

  ASSERT_TRUE(login().succ);
  app().enterBackground();
  ASSERT_TRUE(app().shortcutItems().has_value());
  EXPECT_EQ(*app().shortcutItems(),
            (std::vector<platform::ShortcutItem>{{"collectMoney", "收款"}, {"transfer", "快速转账"}}));
  app().enterForeground();

  // An older system version shows that shortcuts are only handled from 9.0. The version is set
  // back at the end so later tests run at 9.0.
  platform::Device::setSystemVersion("8.4");
  // Cleared first so that a value left by the earlier background step cannot satisfy the check.
  app().setShortcutItems(std::nullopt);
  app().enterBackground();
  EXPECT_FALSE(app().shortcutItems().has_value()) << "below 9.0 nothing is set or cleared";
  platform::Device::setSystemVersion("9.0");
}

TEST_F(AppDelegateTest, EachShortcutPostsItsOwnType) {
  std::vector<std::string> types;
  auto observer = std::make_shared<int>();
  platform::NotificationCenter::defaultCenter().addObserver(
      observer, kQualificationCompleteDidTouch,
      [&](const platform::Notification& note) { types.push_back(std::any_cast<std::string>(note.object)); });
  bool handled = false;
  // Only this call passes a completion; the next one uses the form without one.
  app().performShortcut({"transfer", "快速转账"}, [&](bool ok) { handled = ok; });
  app().performShortcut({"collectMoney", "收款"});
  EXPECT_TRUE(handled);
  EXPECT_EQ(types, (std::vector<std::string>{"transfer", "collectMoney"}));
}

TEST_F(AppDelegateTest, DeviceIdIsStableAcrossProcessesAndShaped) {
  auto id = appData()->udid();
  // The id is 33 characters, starts with '0' and has no hyphens. A second ApplicationData must
  // read back the same id, so the id is stored and not made anew for each instance.
  EXPECT_EQ(id.size(), 33u);
  EXPECT_EQ(id[0], '0');
  EXPECT_EQ(id.find('-'), std::string::npos);
  ApplicationData nextProcess;
  EXPECT_EQ(nextProcess.udid(), id);
}

TEST_F(AppDelegateTest, UserDefaultsAndContextAttributes) {
  appData()->setUserDefaultsObj(platform::Value("demo01"), "userName");
  EXPECT_EQ(appData()->userDefaultsObjForKey("userName"), "demo01");
  appData()->setUserDefaultsObj(std::nullopt, "userName");
  EXPECT_EQ(appData()->userDefaultsObjForKey("userName"), std::nullopt);
  appData()->setUserDefaultsObj(platform::Value(42), "count");
  // A number stored under a key reads back as its text.
  EXPECT_EQ(appData()->userDefaultsObjForKey("count"), "42");
}

}  // namespace
}  // namespace velmora::test
