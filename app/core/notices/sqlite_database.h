#pragma once
// A thin layer over one SQLite database file: open and close, statements whose values are
// always bound parameters, rows as dictionaries, and transactions.
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/foundation/value.h"

struct sqlite3;

// A value bound to a statement parameter: NULL, text or integer.
using SqlArgument = std::variant<std::monostate, std::string, int64_t>;
using SqlArguments = std::vector<SqlArgument>;

// Text when present, NULL otherwise.
SqlArgument sqlText(const std::optional<std::string>& text);

class SqliteDatabase {
 public:
  explicit SqliteDatabase(std::filesystem::path path);
  ~SqliteDatabase();
  SqliteDatabase(const SqliteDatabase&) = delete;
  SqliteDatabase& operator=(const SqliteDatabase&) = delete;

  const std::filesystem::path& path() const { return path_; }

  // Opens (creating the file when missing); true when already open.
  bool open();
  // Closes; a transaction still open is rolled back by SQLite.
  void close();
  bool isOpen() const { return db_ != nullptr; }

  // Runs one statement that returns no rows.
  bool execute(std::string_view sql, const SqlArguments& arguments = {});
  // The rows of one statement, each a dictionary of its non-NULL columns (texts as texts,
  // integers as integers); nullopt when the statement failed.
  std::optional<std::vector<platform::Value>> query(std::string_view sql, const SqlArguments& arguments = {});

  bool begin();  // BEGIN IMMEDIATE
  bool commit();
  void rollback();
  // Whether a transaction is open (SQLite ends one by itself after some I/O failures).
  bool inTransaction() const;

  // The result code and message of the last failure (SQLITE_OK when none).
  int lastError() const { return lastError_; }
  const std::string& lastErrorMessage() const { return lastErrorMessage_; }
  // Whether the last failure says the file is not a database or is malformed.
  bool lastErrorIsDamage() const;

 private:
  void fail(int code);

  std::filesystem::path path_;
  sqlite3* db_ = nullptr;
  int lastError_ = 0;
  std::string lastErrorMessage_;
};
