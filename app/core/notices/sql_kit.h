#pragma once
// The notice store: merchant notices kept per account in Documents/"velmora.sqlite", so the
// list shows offline, read and deleted flags survive restarts, and the tab bar can show a red
// point. Each operation opens the file, works synchronously and closes it again; batch
// writes are one transaction, so a crash leaves the notices as they were before the batch.
// A file that is not a database or is malformed is moved aside and rebuilt empty.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/core/notices/notice_item.h"

class SqliteDatabase;

class SqlKit {
 public:
  static std::shared_ptr<SqlKit> sharedAPIKit();
  // The connection of the notice file; made anew when the file's path changes (a test's
  // fresh sandbox).
  static std::shared_ptr<SqliteDatabase> sharedDatabase();
  static std::string DBPath();

  // Not used by the operations.
  const std::string& path() const { return path_; }
  void setPath(std::string path) { path_ = std::move(path); }

  void create_table();
  // The account's visible notices, newest first.
  std::vector<NoticeItem> queryNoticeListByAccount(const std::string& account);
  // Updates or inserts every item (a notice sent again becomes unread and visible again),
  // then keeps the account's 20 newest; all in one transaction.
  void addNoticeList(const std::vector<NoticeItem>& items, const std::string& account);
  // Each answers whether its statement ran.
  bool deleteNoticeByModel(const NoticeItem& item);
  bool batchDeleteAfterTop20NoticesByAccount(const std::string& account);
  bool updateToReadByModel(const NoticeItem& item);
  // Visible unread notices of the account.
  int64_t getLoginAccountUnReadCount(const std::string& account);
  // The latest list time of any reply stored for the account (hidden notices included), or
  // nullopt when none is stored: what the next poll asks the gateway to send changes after.
  std::optional<std::string> latestListTimeByAccount(const std::string& account);

  // Called inside a batch transaction after each notice is written, with the number written
  // so far; lets a test stop the process between two writes.
  void setBatchProgressObserver(std::function<void(size_t written)> observer);

  static constexpr size_t kNoticesKeptPerAccount = 20;

 private:
  // Opens the file (rebuilding it when damaged), makes sure the table exists, runs `work`
  // and closes. When `work` fails because the file is damaged, the file is rebuilt and
  // `work` runs once more. Answers what `work` answered.
  bool withDatabase(const std::function<bool(SqliteDatabase&)>& work);

  std::string path_;
  std::mutex mutex_;
  std::function<void(size_t)> batchProgressObserver_;
};
