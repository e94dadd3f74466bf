// The notice poller against the simulated gateway: when it polls, what it asks for, what it
// stores, and when the notices tab shows its red point.
#include <gtest/gtest.h>

#include <any>
#include <filesystem>
#include <memory>
#include <vector>

#include "app/core/app/application_data.h"
#include "app/core/app/golable_attribute.h"
#include "app/core/models/account_model.h"
#include "app/core/notices/sql_kit.h"
#include "app/core/notices/task_handler.h"
#include "app/core/util/log_manager.h"
#include "platform/foundation/notification_center.h"
#include "platform/ui/application.h"
#include "sim/gateway/action_context.h"
#include "tests/fixtures/app_fixture.h"

namespace velmora::test {
namespace {

// Used both to pick poll requests out of the gateway's log and to aim injected faults at polling.
constexpr const char* kAction = "getUserNotices.do";

class NoticePollerTest : public AppTest {
 protected:
  // The poller is a shared instance. Stopping it first keeps a timer from an earlier test from
  // polling here.
  void SetUp() override {
    AppTest::SetUp();
    poller()->stopTimerTask();
    // Every red-point notification appends its int value. std::any_cast throws if the object is
    // not an int.
    platform::NotificationCenter::defaultCenter().addObserver(
        observerToken_, kTabShowRedPointIndexChangeNotificationKey,
        [this](const platform::Notification& note) { redPoints.push_back(std::any_cast<int>(note.object)); });
  }
  void TearDown() override {
    poller()->stopTimerTask();
    AppTest::TearDown();
  }

  static std::shared_ptr<VLTaskHandler> poller() { return VLTaskHandler::sharedInstance(); }
  static std::shared_ptr<SqlKit> store() { return SqlKit::sharedAPIKit(); }
  static std::vector<NoticeItem> stored() { return store()->queryNoticeListByAccount("demo01"); }

  // Logs in, starts the poller as the login screen does and waits for the first answer.
  void loginAndStartPolling() {
    // Polling is started only after the merchant is logged in, as the login screen does.
    ASSERT_TRUE(login().succ);
    poller()->startTimerTask();
    ASSERT_TRUE(waitForPolls(1));
  }

  // Waits until `count` more polls than when the test last waited have been answered.
  bool waitForPolls(uint64_t count) {
    // The target is counted from this test's own start, so polls finished in earlier tests do not
    // count.
    const uint64_t target = answered_ + count;
    // pollsFinished counts for the whole process, hence the subtraction. For example, with 7 at
    // start, answered_ 2 and count 1, the target is 3 and the wait runs until pollsFinished
    // reaches 10.
    const bool ok = pumpUntil([&] { return poller()->pollsFinished() - finishedAtStart_ >= target; });
    // Set to the real count rather than the target, so an extra poll that finished is not waited
    // for again.
    answered_ = poller()->pollsFinished() - finishedAtStart_;
    return ok;
  }

  // Polls the gateway has answered in this test.
  size_t gatewayPolls() const {
    size_t count = 0;
    // Every request of the poll action counts, whether it succeeded or not.
    for (const auto& request : gateway->receivedRequests()) count += request.action == kAction ? 1 : 0;
    return count;
  }

  // One poll interval on the fake clock, with the poll it starts.
  void nextInterval() {
    // One interval on the fake clock fires the poll timer once.
    clock.advance(VLTaskHandler::kPollInterval);
    ASSERT_TRUE(waitForPolls(1));
  }

  FakeClockScope clock;
  std::vector<int> redPoints;

 private:
  std::shared_ptr<int> observerToken_ = std::make_shared<int>(0);
  // Taken when the fixture is built, before SetUp, so it sees the count left by earlier tests.
  uint64_t finishedAtStart_ = VLTaskHandler::sharedInstance()->pollsFinished();
  uint64_t answered_ = 0;
};

TEST_F(NoticePollerTest, TheLaunchCreatesTheNoticeTable) {
  EXPECT_TRUE(std::filesystem::exists(SqlKit::DBPath()));
  // The notice table exists from launch, but polling waits for a login.
  EXPECT_FALSE(poller()->isRunning());
}

TEST_F(NoticePollerTest, AfterLoginTheFirstPollGoesOutAtOnceAndShowsTheRedPoint) {
  ASSERT_TRUE(login().succ);
  const uint64_t sent = poller()->pollsSent();
  poller()->startTimerTask();
  // The first poll is counted as sent inside startTimerTask itself.
  EXPECT_EQ(poller()->pollsSent(), sent + 1) << "sent at once, not after the first interval";
  ASSERT_TRUE(waitForPolls(1));

  auto request = gateway->lastRequest(kAction);
  ASSERT_TRUE(request);
  // Nothing is stored yet, so the first poll asks from an empty time.
  EXPECT_EQ(request->field("updateTime"), "");
  EXPECT_EQ(request->field("clientChannel"), appData()->oemChannelCode());
  EXPECT_EQ(request->field("channel"), appData()->channelCode());

  auto notices = stored();
  ASSERT_EQ(notices.size(), 3u);
  EXPECT_EQ(notices[0].title, "谨防电信诈骗");
  EXPECT_EQ(notices[0].time, "20240320153000");
  // Stored notices come back newest first, so the first row matches the gateway's third notice.
  EXPECT_EQ(notices[0].content, gateway->notices("demo01")[2].content);
  EXPECT_EQ(redPoints, std::vector<int>{1});
  // All three new notices are unread.
  EXPECT_EQ(store()->getLoginAccountUnReadCount("demo01"), 3);

  poller()->startTimerTask();  // already running: no second timer, no extra poll
  EXPECT_EQ(poller()->pollsSent(), sent + 1);
  nextInterval();
  EXPECT_EQ(poller()->pollsSent(), sent + 2);
}

TEST_F(NoticePollerTest, LaterPollsAskOnlyForChangesAndKeepReadAndDeletedFlags) {
  loginAndStartPolling();
  // The list time saved from the first reply becomes the next request's updateTime.
  const std::string firstListTime = *store()->latestListTimeByAccount("demo01");

  // A new notice, and an old one changed on the gateway: both come with the next poll.
  ASSERT_TRUE(gateway->addNotice("demo01", {"N20240401001", "新功能上线", "支持信用卡还款。", "20240401090000"}));
  ASSERT_TRUE(gateway->addNotice("demo01", {"N20240301001", "系统升级维护通知（更新）", "改期至3月6日。", "20240301090000"}));
  // Every notice is read first, so a changed notice turning unread again shows up.
  for (const auto& notice : stored()) store()->updateToReadByModel(notice);
  nextInterval();
  EXPECT_EQ(gateway->lastRequest(kAction)->field("updateTime"), firstListTime);
  EXPECT_EQ(gateway->lastRequest(kAction)->reply["list"].size(), 2u);

  auto notices = stored();
  // Three plus one new makes four; the changed notice replaced its old row instead of adding one.
  ASSERT_EQ(notices.size(), 4u);
  EXPECT_EQ(notices[0].title, "新功能上线");
  EXPECT_EQ(notices[3].title, "系统升级维护通知（更新）");
  EXPECT_EQ(notices[3].isRead, 0) << "a changed notice is unread again";
  // The new notice and the changed one are the two unread.
  EXPECT_EQ(store()->getLoginAccountUnReadCount("demo01"), 2);

  // The newest notice is deleted and the rest are read: nothing comes back, the point goes.
  store()->deleteNoticeByModel(notices[0]);
  for (const auto& notice : stored()) store()->updateToReadByModel(notice);
  nextInterval();
  // No notices have changed on the gateway, so the reply lists none and the deleted one is not
  // sent again.
  EXPECT_EQ(gateway->lastRequest(kAction)->reply["list"].size(), 0u);
  EXPECT_EQ(stored().size(), 3u) << "a deleted notice stays deleted";
  // Each poll posts one value: 1 after the first, 1 after the second, 0 once nothing is unread.
  EXPECT_EQ(redPoints, (std::vector<int>{1, 1, 0}));

  // A failed qualification keeps the point even with nothing unread.
  account()->accountStatus = 3;
  nextInterval();
  EXPECT_EQ(redPoints.back(), 1);
}

TEST_F(NoticePollerTest, TheBackgroundStopsPollingAndTheForegroundResumesItWhileLoggedIn) {
  loginAndStartPolling();
  auto& app = platform::Application::shared();

  app.enterBackground();
  EXPECT_FALSE(poller()->isRunning());
  const uint64_t sent = poller()->pollsSent();
  // Three intervals pass in the background without a single poll.
  clock.advance(3 * VLTaskHandler::kPollInterval);
  platform::RunLoop::main().drain();
  EXPECT_EQ(poller()->pollsSent(), sent);

  app.enterForeground();
  EXPECT_EQ(poller()->pollsSent(), sent + 1) << "polls at once on return";
  ASSERT_TRUE(waitForPolls(1));
  nextInterval();
  // Three polls in all: the first, the one on return and the one after the next interval.
  EXPECT_EQ(gatewayPolls(), 3u);

  // Logging out stops the timer. The later foreground does not start it again without a login.
  GolableAttribute::logout(std::any{});
  EXPECT_FALSE(poller()->isRunning());
  app.enterBackground();
  app.enterForeground();
  clock.advance(3 * VLTaskHandler::kPollInterval);
  platform::RunLoop::main().drain();
  // sent + 2 counts only the return poll and the interval poll from above.
  EXPECT_EQ(poller()->pollsSent(), sent + 2) << "nobody is logged in";
}

TEST_F(NoticePollerTest, AReplyAfterLogoutIsStoredForItsMerchantWithoutARedPoint) {
  ASSERT_TRUE(login().succ);
  poller()->startTimerTask();
  // The reply can only be handled once the main loop runs again, so this logout comes first.
  GolableAttribute::logout(std::any{});
  ASSERT_TRUE(waitForPolls(1));
  // The reply is still stored under the account it was asked for.
  EXPECT_EQ(stored().size(), 3u);
  EXPECT_TRUE(redPoints.empty());
}

TEST_F(NoticePollerTest, AFailedPollStoresAndPostsNothing) {
  // The error and its message are sent only for the poll action.
  gateway->injectErrorCode("05", "服务繁忙", {kAction});
  LogCapture log;
  loginAndStartPolling();
  EXPECT_TRUE(stored().empty());
  EXPECT_TRUE(redPoints.empty());
  EXPECT_TRUE(log.contains("error request remote data:服务繁忙"));
}

TEST_F(NoticePollerTest, MalformedReplyEntriesAreSkippedAndTheRestStored) {
  struct Case {
    const char* name;
    platform::Value reply;
    std::vector<std::string> storedIds;
  };
  const std::vector<Case> cases = {
      {"mixed entries",
       {{"items", "6"},
        {"lastUpdateTime", "20240501000000"},
        {"list",
         {"not a notice",
          {{"title", "没有编号"}},
          {{"noticeId", ""}, {"title", "空编号"}},
          {{"noticeId", "ok1"}, {"title", {{"nested", "table"}}}, {"time", "昨天"}},
          {{"noticeId", "ok2"}, {"title", "正常'通知"}, {"time", "20240501000000"}, {"content", "正文"}},
          12345}}},
       {"ok2", "ok1"}},
      {"list is not a list", {{"items", "1"}, {"list", "oops"}, {"lastUpdateTime", "20240501000000"}}, {}},
      {"no list at all", {{"items", "0"}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from an empty notice file.
    std::filesystem::remove(SqlKit::DBPath());
    // The gateway answers the poll with this case's reply as a success.
    gateway->registerAction(kAction, {{}, {}, true, [reply = c.reply](sim::ActionContext& context) {
                                        return context.success(reply);
                                      }});
    LogCapture log;
    // The login from the first case still holds in later cases.
    if (!account()->isDidLogin()) {
      ASSERT_TRUE(login().succ);
    }
    // Stopping and starting sends a fresh poll at once, since a start polls without waiting.
    poller()->stopTimerTask();
    poller()->startTimerTask();
    ASSERT_TRUE(waitForPolls(1));

    std::vector<std::string> ids;
    for (const auto& notice : stored()) ids.push_back(*notice.noticeId);
    EXPECT_EQ(ids, c.storedIds);
    // Cases that store nothing have no rows to inspect.
    if (c.storedIds.empty()) continue;
    // Six entries came in and two were kept, so four were skipped.
    EXPECT_TRUE(log.contains("skipped 4 malformed notices"));
    auto notices = stored();
    EXPECT_EQ(notices[0].title, "正常'通知");
    EXPECT_EQ(notices[0].lastUpdateTime, "20240501000000");
    // A title that is not text is stored as empty instead of dropping the whole notice.
    EXPECT_EQ(notices[1].title, std::nullopt) << "a title that is not text is left empty";
    EXPECT_EQ(notices[1].time, std::nullopt) << "a time that is not a notice time is left empty";
  }
}

}  // namespace
}  // namespace velmora::test
