#include "app/core/notices/sql_kit.h"

#include <filesystem>
#include <system_error>

#include "app/core/notices/sqlite_database.h"
#include "app/core/util/log_manager.h"
#include "platform/foundation/atomic_file.h"
#include "platform/foundation/sandbox.h"

namespace {

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS 'noticelist' ('id' INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, "
    "'account' TEXT NOT NULL, 'noticeId' TEXT NOT NULL, 'title' TEXT, 'time' TEXT, 'content' TEXT, "
    "'status' TEXT, 'lastUpdateTime' TEXT, 'isRead' INTEGER, 'isDeleted' INTEGER)";

constexpr const char* kFindNotice = "SELECT id FROM noticelist WHERE account = ? AND noticeId = ?";
constexpr const char* kUpdateNotice =
    "UPDATE noticelist SET title = ?, time = ?, content = ?, status = ?, lastUpdateTime = ?, "
    "isRead = 0, isDeleted = 0 WHERE noticeId = ? AND account = ?";
constexpr const char* kInsertNotice =
    "INSERT INTO noticelist (account, noticeId, title, time, content, status, lastUpdateTime, isRead, "
    "isDeleted) VALUES (?, ?, ?, ?, ?, ?, ?, 0, 0)";
constexpr const char* kTrimAccount =
    "DELETE FROM noticelist WHERE account = ? AND id NOT IN "
    "(SELECT id FROM noticelist WHERE account = ? ORDER BY time DESC LIMIT ?)";
constexpr const char* kVisibleNotices =
    "SELECT * FROM noticelist WHERE account = ? AND isDeleted = 0 ORDER BY time DESC, id DESC";
constexpr const char* kMarkDeleted = "UPDATE noticelist SET isDeleted = 1 WHERE noticeId = ? AND account = ?";
constexpr const char* kMarkRead = "UPDATE noticelist SET isRead = 1 WHERE noticeId = ? AND account = ?";
constexpr const char* kUnreadCount =
    "SELECT count(*) AS num FROM noticelist WHERE account = ? AND isDeleted = 0 AND isRead = 0";
constexpr const char* kLatestListTime =
    "SELECT max(lastUpdateTime) AS lastUpdateTime FROM noticelist WHERE account = ?";

std::filesystem::path sidePath(const std::filesystem::path& path, const char* suffix) {
  return std::filesystem::path(path.string() + suffix);
}

// Moves a damaged file aside (keeping the latest one for diagnosis) and starts an empty
// store in its place. Answers whether the new file has the table.
bool rebuild(SqliteDatabase& db) {
  const std::string reason = db.lastErrorMessage();
  db.close();
  const auto& path = db.path();
  std::error_code error;
  std::filesystem::remove(sidePath(path, "-journal"), error);
  if (!platform::setAsideDamagedFile(path)) std::filesystem::remove(path, error);
  VLLog("notice database damaged (%s); moved aside and rebuilt empty", reason.c_str());
  return db.open() && db.execute(kCreateTable);
}

// Opens the file; a missing one (first launch, or removed since) is started empty.
bool openStore(SqliteDatabase& db) {
  std::error_code error;
  if (!std::filesystem::exists(db.path(), error)) VLLog("notice database missing; starting an empty one");
  if (db.open()) return true;
  VLLog("error open database");
  return false;
}

bool ensureTable(SqliteDatabase& db) { return db.execute(kCreateTable) || (db.lastErrorIsDamage() && rebuild(db)); }

// Every row of another account is left alone; among the account's rows the `keep` latest by
// time stay, hidden ones included.
bool trim(SqliteDatabase& db, const std::string& account) {
  return db.execute(kTrimAccount, {account, account, static_cast<int64_t>(SqlKit::kNoticesKeptPerAccount)});
}

}  // namespace

std::shared_ptr<SqlKit> SqlKit::sharedAPIKit() {
  static const auto kit = std::make_shared<SqlKit>();
  return kit;
}

std::shared_ptr<SqliteDatabase> SqlKit::sharedDatabase() {
  static std::mutex mutex;
  static std::shared_ptr<SqliteDatabase> database;
  std::lock_guard<std::mutex> lock(mutex);
  const std::filesystem::path path = DBPath();
  if (!database || database->path() != path) database = std::make_shared<SqliteDatabase>(path);
  return database;
}

std::string SqlKit::DBPath() { return (platform::Sandbox::documents() / "velmora.sqlite").string(); }

void SqlKit::setBatchProgressObserver(std::function<void(size_t)> observer) {
  std::lock_guard<std::mutex> lock(mutex_);
  batchProgressObserver_ = std::move(observer);
}

bool SqlKit::withDatabase(const std::function<bool(SqliteDatabase&)>& work) {
  auto db = sharedDatabase();
  if (!openStore(*db)) return false;
  bool ok = ensureTable(*db);
  if (ok) {
    ok = work(*db);
    if (!ok && db->lastErrorIsDamage() && rebuild(*db)) ok = work(*db);
  }
  db->close();
  return ok;
}

void SqlKit::create_table() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (withDatabase([](SqliteDatabase&) { return true; })) {
    VLLog("succ to creating db table");
  } else {
    VLLog("error when creating db table");
  }
}

std::vector<NoticeItem> SqlKit::queryNoticeListByAccount(const std::string& account) {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<NoticeItem> items;
  withDatabase([&](SqliteDatabase& db) {
    items.clear();
    auto rows = db.query(kVisibleNotices, {account});
    if (!rows) return false;
    for (const auto& row : *rows) items.emplace_back(row);
    return true;
  });
  return items;
}

void SqlKit::addNoticeList(const std::vector<NoticeItem>& items, const std::string& account) {
  std::lock_guard<std::mutex> lock(mutex_);
  size_t failed = 0;
  const bool committed = withDatabase([&](SqliteDatabase& db) {
    failed = 0;
    if (!db.begin()) return false;
    size_t written = 0;
    for (const auto& item : items) {
      // Looked up inside the transaction, so a notice listed twice in one reply is one row.
      auto found = db.query(kFindNotice, {account, sqlText(item.noticeId)});
      bool ok = false;
      if (found && !found->empty()) {
        ok = db.execute(kUpdateNotice, {sqlText(item.title), sqlText(item.time), sqlText(item.content),
                                        sqlText(item.status), sqlText(item.lastUpdateTime),
                                        sqlText(item.noticeId), account});
      } else if (found) {
        ok = db.execute(kInsertNotice, {account, sqlText(item.noticeId), sqlText(item.title), sqlText(item.time),
                                        sqlText(item.content), sqlText(item.status), sqlText(item.lastUpdateTime)});
      }
      if (!ok) {
        // A damaged file, or a failure that ended the transaction, leaves nothing to commit.
        if (db.lastErrorIsDamage() || !db.inTransaction()) {
          db.rollback();
          return false;
        }
        ++failed;
      }
      ++written;
      if (batchProgressObserver_) batchProgressObserver_(written);
    }
    if (!trim(db, account) && (db.lastErrorIsDamage() || !db.inTransaction())) {
      db.rollback();
      return false;
    }
    if (!db.commit()) {
      db.rollback();
      return false;
    }
    return true;
  });
  if (!committed) {
    VLLog("error add list count:%zu", items.size());
  } else if (failed > 0) {
    VLLog("error add list count:%zu", failed);
  }
}

bool SqlKit::deleteNoticeByModel(const NoticeItem& item) {
  std::lock_guard<std::mutex> lock(mutex_);
  return withDatabase(
      [&](SqliteDatabase& db) { return db.execute(kMarkDeleted, {sqlText(item.noticeId), sqlText(item.account)}); });
}

bool SqlKit::batchDeleteAfterTop20NoticesByAccount(const std::string& account) {
  std::lock_guard<std::mutex> lock(mutex_);
  return withDatabase([&](SqliteDatabase& db) { return trim(db, account); });
}

bool SqlKit::updateToReadByModel(const NoticeItem& item) {
  std::lock_guard<std::mutex> lock(mutex_);
  return withDatabase(
      [&](SqliteDatabase& db) { return db.execute(kMarkRead, {sqlText(item.noticeId), sqlText(item.account)}); });
}

int64_t SqlKit::getLoginAccountUnReadCount(const std::string& account) {
  std::lock_guard<std::mutex> lock(mutex_);
  int64_t count = 0;
  withDatabase([&](SqliteDatabase& db) {
    auto rows = db.query(kUnreadCount, {account});
    if (!rows) return false;
    count = rows->empty() ? 0 : rows->front().value("num", int64_t{0});
    return true;
  });
  return count;
}

std::optional<std::string> SqlKit::latestListTimeByAccount(const std::string& account) {
  std::lock_guard<std::mutex> lock(mutex_);
  std::optional<std::string> latest;
  withDatabase([&](SqliteDatabase& db) {
    latest.reset();
    auto rows = db.query(kLatestListTime, {account});
    if (!rows) return false;
    if (!rows->empty()) {
      auto it = rows->front().find("lastUpdateTime");
      if (it != rows->front().end() && it->is_string()) latest = it->get<std::string>();
    }
    return true;
  });
  return latest;
}
