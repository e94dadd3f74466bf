// The notice store on a real SQLite file: per-account trimming, texts that must survive
// unchanged, notices sent again, damaged files and a process that dies inside a batch.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/core/notices/notice_item.h"
#include "app/core/notices/sql_kit.h"
#include "app/core/notices/sqlite_database.h"
#include "app/core/util/log_manager.h"
#include "tests/support/test_support.h"

namespace velmora::test {
namespace {

// "20240101" plus a six-digit clock time built from n, so that a larger n is a later notice.
std::string timeFor(int n) {
  // Eight date digits, six clock digits and the terminator fit in 16 bytes. For example, n = 25
  // gives "20240101000025".
  char text[16];
  std::snprintf(text, sizeof text, "20240101%06d", n);
  return text;
}

// Every notice built here shares one lastUpdateTime and status, and only its time differs.
NoticeItem notice(const std::string& id, int n, const std::string& title = "通知") {
  NoticeItem item;
  item.noticeId = id;
  item.title = title;
  item.time = timeFor(n);
  item.content = "内容 " + id;
  item.status = "1";
  item.lastUpdateTime = "20240102000000";
  return item;
}

std::vector<std::string> ids(const std::vector<NoticeItem>& items) {
  std::vector<std::string> result;
  // "?" marks a row that came back without an id.
  for (const auto& item : items) result.push_back(item.noticeId.value_or("?"));
  return result;
}

class NoticeStoreTest : public SandboxTest {
 protected:
  void SetUp() override {
    SandboxTest::SetUp();
    // Each test gets a fresh sandbox, so the table is created anew every time.
    store()->create_table();
  }
  void TearDown() override {
    // The store is shared, so a batch observer must not outlive the test that set it.
    store()->setBatchProgressObserver({});
    SandboxTest::TearDown();
  }

  static std::shared_ptr<SqlKit> store() { return SqlKit::sharedAPIKit(); }
  static std::filesystem::path file() { return SqlKit::DBPath(); }

  // Marks a stored notice through an item as the notice screens hold it.
  static NoticeItem held(const std::string& account, const std::string& id) {
    NoticeItem item;
    item.account = account;
    item.noticeId = id;
    return item;
  }

  // The file's own verdict on its consistency, read through a separate connection.
  static std::string integrity() {
    // A connection apart from the store's own, so the check does not rely on the store's state.
    SqliteDatabase db(file());
    if (!db.open()) return "cannot open";
    auto rows = db.query("PRAGMA integrity_check");
    if (!rows || rows->empty()) return "no answer";
    return rows->front().value("integrity_check", std::string("?"));
  }
};

TEST_F(NoticeStoreTest, KeepsTheTwentyNewestPerAccountAndLeavesOtherAccountsAlone) {
  store()->addNoticeList({notice("o1", 1), notice("o2", 2), notice("o3", 3)}, "other");

  std::vector<NoticeItem> batch;
  for (int n = 1; n <= 25; ++n) batch.push_back(notice("m" + std::to_string(n), n));
  // Rotating by 11 gives the arrival order m12 to m25, then m1 to m11.
  std::rotate(batch.begin(), batch.begin() + 11, batch.end());  // arrival order is not time order
  store()->addNoticeList(batch, "merchant");

  auto kept = store()->queryNoticeListByAccount("merchant");
  ASSERT_EQ(kept.size(), 20u);
  EXPECT_EQ(kept.front().noticeId, "m25");
  // Of the 25 notices, m1 to m5 are trimmed, leaving m6 to m25.
  EXPECT_EQ(kept.back().noticeId, "m6");
  EXPECT_TRUE(std::is_sorted(kept.begin(), kept.end(),
                             [](const NoticeItem& a, const NoticeItem& b) { return *a.time > *b.time; }));
  EXPECT_EQ(ids(store()->queryNoticeListByAccount("other")), (std::vector<std::string>{"o3", "o2", "o1"}));
  EXPECT_EQ(store()->getLoginAccountUnReadCount("merchant"), 20);
}

TEST_F(NoticeStoreTest, AHiddenNoticeStillCountsAmongTheTwentyKept) {
  std::vector<NoticeItem> batch;
  for (int n = 1; n <= 20; ++n) batch.push_back(notice("m" + std::to_string(n), n));
  store()->addNoticeList(batch, "merchant");
  // Deleting hides the row but keeps it stored.
  ASSERT_TRUE(store()->deleteNoticeByModel(held("merchant", "m20")));

  // With 21 rows stored, the trim to 20 drops m1, the oldest, and leaves 19 visible.
  store()->addNoticeList({notice("m21", 21)}, "merchant");

  auto visible = ids(store()->queryNoticeListByAccount("merchant"));
  EXPECT_EQ(visible.size(), 19u);
  EXPECT_EQ(visible.front(), "m21");
  EXPECT_EQ(std::count(visible.begin(), visible.end(), "m20"), 0) << "hidden stays hidden";
  EXPECT_EQ(std::count(visible.begin(), visible.end(), "m1"), 0) << "pushed out by the hidden one";
}

TEST_F(NoticeStoreTest, TextsAreStoredAndReadBackUnchanged) {
  const std::vector<std::string> texts = {
      "商户's 通知",
      "\"双引号\" 和 'single'",
      "'); DROP TABLE noticelist; --",
      "emoji 🎉 and ünïcödé",
      "line one\nline two\ttab",
      "",
      std::string("nul\0inside", 10),
  };
  // Quotes in the account and the ids are meant to reach the SQL as data.
  const std::string account = "o'brien";  // quotes in the account and the id too
  std::vector<NoticeItem> batch;
  for (size_t i = 0; i < texts.size(); ++i) {
    // The title and the content carry the same text, and the id ends in its index.
    NoticeItem item = notice("id'" + std::to_string(i), static_cast<int>(i), texts[i]);
    item.content = texts[i];
    batch.push_back(item);
  }
  store()->addNoticeList(batch, account);

  auto stored = store()->queryNoticeListByAccount(account);
  ASSERT_EQ(stored.size(), texts.size());
  for (const auto& item : stored) {
    // substr(3) skips the three characters of "id'" to recover the index.
    const size_t i = std::stoul(item.noticeId->substr(3));
    EXPECT_EQ(item.title, texts[i]) << "notice " << i;
    EXPECT_EQ(item.content, texts[i]) << "notice " << i;
    EXPECT_EQ(item.account, account);
  }
  ASSERT_TRUE(store()->updateToReadByModel(held(account, "id'0")));
  ASSERT_TRUE(store()->deleteNoticeByModel(held(account, "id'1")));
  // Seven texts minus one read and one hidden notice leaves five unread.
  EXPECT_EQ(store()->getLoginAccountUnReadCount(account), static_cast<int64_t>(texts.size()) - 2);
  EXPECT_EQ(integrity(), "ok");
}

TEST_F(NoticeStoreTest, ANoticeSentAgainIsUnreadAndVisibleAgainWithItsNewTexts) {
  store()->addNoticeList({notice("n1", 1, "旧标题"), notice("n2", 2)}, "merchant");
  // n1 is both read and hidden before it is sent again.
  store()->updateToReadByModel(held("merchant", "n1"));
  store()->deleteNoticeByModel(held("merchant", "n1"));
  store()->updateToReadByModel(held("merchant", "n2"));
  ASSERT_EQ(ids(store()->queryNoticeListByAccount("merchant")), std::vector<std::string>{"n2"});
  ASSERT_EQ(store()->getLoginAccountUnReadCount("merchant"), 0);

  // Listed twice in one batch: still one row, with the last texts.
  store()->addNoticeList({notice("n1", 3, "新标题"), notice("n1", 3, "最新标题")}, "merchant");

  auto visible = store()->queryNoticeListByAccount("merchant");
  // n1 now carries time 3, which is later than n2's 2, so it sorts first.
  ASSERT_EQ(ids(visible), (std::vector<std::string>{"n1", "n2"}));
  EXPECT_EQ(visible[0].title, "最新标题");
  EXPECT_EQ(visible[0].isRead, 0);
  // n2 was not in the new batch, so its read flag stays.
  EXPECT_EQ(visible[1].isRead, 1);
  EXPECT_EQ(store()->getLoginAccountUnReadCount("merchant"), 1);
  EXPECT_TRUE(store()->queryNoticeListByAccount("nobody").empty());
  EXPECT_EQ(store()->getLoginAccountUnReadCount("nobody"), 0);
}

TEST_F(NoticeStoreTest, TheNextListTimeIsTheLatestStoredEvenWhenThatNoticeIsHidden) {
  EXPECT_EQ(store()->latestListTimeByAccount("merchant"), std::nullopt);
  // Its notice time is old, but its lastUpdateTime is the latest of the batch.
  NoticeItem older = notice("late", 1);  // an old notice delivered by the latest reply
  older.lastUpdateTime = "20240301000000";
  store()->addNoticeList({notice("n9", 9), older}, "merchant");
  store()->deleteNoticeByModel(held("merchant", "late"));
  // The hidden row still decides the next list time.
  EXPECT_EQ(store()->latestListTimeByAccount("merchant"), "20240301000000");
}

// A batch that stops part-way leaves the store as it was before the batch.
TEST_F(NoticeStoreTest, ABatchThatStopsBetweenTwoWritesLeavesTheEarlierNoticesIntact) {
  store()->addNoticeList({notice("n1", 1, "第一条"), notice("n2", 2, "第二条")}, "merchant");
  store()->updateToReadByModel(held("merchant", "n1"));
  // The batch rewrites n1 and adds two new notices, so a half-applied batch would show up in the
  // rows.
  const std::vector<NoticeItem> batch = {notice("n1", 1, "改过的标题"), notice("n3", 3), notice("n4", 4)};

  struct Case {
    const char* name;
    bool processDies;
  };
  for (const Case& c : {Case{"the connection is closed", false}, Case{"the process dies", true}}) {
    SCOPED_TRACE(c.name);
    if (c.processDies) {
      // The child process exits with _Exit right after the second write. No destructor or exit
      // handler runs, so its transaction is never finished.
      EXPECT_EXIT(
          {
            store()->setBatchProgressObserver([](size_t written) {
              // After two writes, n1 has been rewritten and n3 added in the child.
              if (written == 2) std::_Exit(7);
            });
            store()->addNoticeList(batch, "merchant");
          },
          ::testing::ExitedWithCode(7), "");
      // The journal left on disk shows that the child stopped inside its transaction. The reads
      // below must still see the store as it was before the batch.
      EXPECT_TRUE(std::filesystem::exists(file().string() + "-journal")) << "the child died inside its transaction";
    } else {
      LogCapture log;
      store()->setBatchProgressObserver([](size_t written) {
        // Closing the shared connection makes the third write fail mid-batch.
        if (written == 2) SqlKit::sharedDatabase()->close();
      });
      store()->addNoticeList(batch, "merchant");
      store()->setBatchProgressObserver({});
      // The whole batch of 3 is reported as failed, not only the last write.
      EXPECT_TRUE(log.contains("error add list count:3"));
    }

    auto stored = store()->queryNoticeListByAccount("merchant");
    // n2 has time 2 and n1 has time 1, so n2 comes first.
    ASSERT_EQ(ids(stored), (std::vector<std::string>{"n2", "n1"}));
    EXPECT_EQ(stored[1].title, "第一条");
    // n1 keeps its old title and its read flag, so the rewrite did not stay.
    EXPECT_EQ(stored[1].isRead, 1);
    EXPECT_EQ(integrity(), "ok");
  }

  // Once nothing interrupts it, the same batch goes through in full.
  store()->addNoticeList(batch, "merchant");
  EXPECT_EQ(ids(store()->queryNoticeListByAccount("merchant")), (std::vector<std::string>{"n4", "n3", "n2", "n1"}));
}

TEST_F(NoticeStoreTest, AFailingWriteIsCountedAndTheOthersOfTheBatchStay) {
  {
    SqliteDatabase db(file());
    ASSERT_TRUE(db.open());
    // The trigger refuses any insert with the id 'bad'.
    ASSERT_TRUE(db.execute("CREATE TRIGGER refuse BEFORE INSERT ON noticelist WHEN NEW.noticeId = 'bad' "
                           "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
  }
  NoticeItem withoutId = notice("x", 4);
  withoutId.noticeId.reset();  // the table refuses a notice without an id

  LogCapture log;
  store()->addNoticeList({notice("good1", 1), notice("bad", 2), notice("good2", 3), withoutId}, "merchant");

  EXPECT_EQ(ids(store()->queryNoticeListByAccount("merchant")), (std::vector<std::string>{"good2", "good1"}));
  // Two writes fail: 'bad' and the notice without an id. Unlike the interrupted batch, the good
  // writes stay.
  EXPECT_TRUE(log.contains("error add list count:2"));
  EXPECT_EQ(integrity(), "ok");
}

TEST_F(NoticeStoreTest, ADamagedOrMissingFileIsRebuiltAndTheStoreKeepsWorking) {
  enum class Damage { notADatabase, damagedPages, removed };
  struct Case {
    const char* name;
    Damage damage;
    const char* logged;
  };
  const Case cases[] = {
      {"garbage instead of a database", Damage::notADatabase, "notice database damaged"},
      {"garbage after the first page", Damage::damagedPages, "notice database damaged"},
      {"file removed", Damage::removed, "notice database missing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<NoticeItem> batch;
    for (int n = 1; n <= 20; ++n) {
      NoticeItem item = notice("m" + std::to_string(n), n);
      // 20 contents of 1500 bytes each spread the rows over several 4096-byte pages.
      item.content = std::string(1500, 'x');  // several pages
      batch.push_back(item);
    }
    store()->addNoticeList(batch, "merchant");
    // More than 16384 bytes, so the garbage written below lands on real data.
    ASSERT_GT(std::filesystem::file_size(file()), 4 * 4096u);

    if (c.damage == Damage::removed) {
      std::filesystem::remove(file());
    } else {
      std::fstream out(file(), std::ios::in | std::ios::out | std::ios::binary);
      // Offset 4096 leaves the first page intact and damages the pages after it. Offset 0
      // overwrites the first page too.
      out.seekp(c.damage == Damage::damagedPages ? 4096 : 0);
      // Three whole pages of one repeated filler byte.
      const std::string garbage(3 * 4096, '\x5a');
      out.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
    }

    LogCapture log;
    // The first read after the damage finds nothing and logs the case.
    EXPECT_TRUE(store()->queryNoticeListByAccount("merchant").empty());
    EXPECT_TRUE(log.contains(c.logged)) << "logged: " << ::testing::PrintToString(log.entries());
    store()->addNoticeList({notice("after", 30)}, "merchant");
    EXPECT_EQ(ids(store()->queryNoticeListByAccount("merchant")), std::vector<std::string>{"after"});
    EXPECT_EQ(store()->getLoginAccountUnReadCount("merchant"), 1);
    EXPECT_EQ(integrity(), "ok");
    if (c.damage != Damage::removed) {
      // The damaged file is kept aside under a ".damaged" name.
      EXPECT_TRUE(std::filesystem::exists(file().string() + ".damaged"));
    }

    // Each case starts again from a newly created table.
    std::filesystem::remove(file());
    store()->create_table();
  }
}

}  // namespace
}  // namespace velmora::test
