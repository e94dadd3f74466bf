#include "app/core/notices/sqlite_database.h"

#include <sqlite3.h>

#include <memory>

namespace {

constexpr int kBusyTimeoutMillis = 2000;

struct StatementCloser {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementCloser>;

int bindAll(sqlite3_stmt* statement, const SqlArguments& arguments) {
  int index = 1;
  for (const auto& argument : arguments) {
    int rc = SQLITE_OK;
    if (const auto* text = std::get_if<std::string>(&argument)) {
      rc = sqlite3_bind_text(statement, index, text->data(), static_cast<int>(text->size()), SQLITE_TRANSIENT);
    } else if (const auto* number = std::get_if<int64_t>(&argument)) {
      rc = sqlite3_bind_int64(statement, index, *number);
    } else {
      rc = sqlite3_bind_null(statement, index);
    }
    if (rc != SQLITE_OK) return rc;
    ++index;
  }
  return SQLITE_OK;
}

platform::Value currentRow(sqlite3_stmt* statement) {
  platform::Value row = platform::Value::object();
  const int columns = sqlite3_column_count(statement);
  for (int i = 0; i < columns; ++i) {
    const char* name = sqlite3_column_name(statement, i);
    switch (sqlite3_column_type(statement, i)) {
      case SQLITE_NULL:
        break;
      case SQLITE_INTEGER:
        row[name] = static_cast<int64_t>(sqlite3_column_int64(statement, i));
        break;
      default: {
        const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement, i));
        const int size = sqlite3_column_bytes(statement, i);
        row[name] = std::string(bytes ? bytes : "", static_cast<size_t>(size));
        break;
      }
    }
  }
  return row;
}

}  // namespace

SqlArgument sqlText(const std::optional<std::string>& text) {
  if (!text) return std::monostate{};
  return *text;
}

SqliteDatabase::SqliteDatabase(std::filesystem::path path) : path_(std::move(path)) {}

SqliteDatabase::~SqliteDatabase() { close(); }

bool SqliteDatabase::open() {
  if (db_) return true;
  lastError_ = SQLITE_OK;
  lastErrorMessage_.clear();
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    lastError_ = rc;
    lastErrorMessage_ = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    sqlite3_close(db);
    return false;
  }
  sqlite3_extended_result_codes(db, 0);
  sqlite3_busy_timeout(db, kBusyTimeoutMillis);
  db_ = db;
  return true;
}

void SqliteDatabase::close() {
  if (!db_) return;
  sqlite3_close_v2(db_);
  db_ = nullptr;
}

void SqliteDatabase::fail(int code) {
  lastError_ = code;
  lastErrorMessage_ = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
}

bool SqliteDatabase::lastErrorIsDamage() const {
  return lastError_ == SQLITE_CORRUPT || lastError_ == SQLITE_NOTADB;
}

bool SqliteDatabase::execute(std::string_view sql, const SqlArguments& arguments) {
  return query(sql, arguments).has_value();
}

std::optional<std::vector<platform::Value>> SqliteDatabase::query(std::string_view sql,
                                                                   const SqlArguments& arguments) {
  if (!db_) {
    fail(SQLITE_MISUSE);
    return std::nullopt;
  }
  sqlite3_stmt* raw = nullptr;
  int rc = sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &raw, nullptr);
  Statement statement(raw);
  if (rc != SQLITE_OK) {
    fail(rc);
    return std::nullopt;
  }
  if ((rc = bindAll(statement.get(), arguments)) != SQLITE_OK) {
    fail(rc);
    return std::nullopt;
  }
  std::vector<platform::Value> rows;
  while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW) rows.push_back(currentRow(statement.get()));
  if (rc != SQLITE_DONE) {
    fail(rc);
    return std::nullopt;
  }
  return rows;
}

bool SqliteDatabase::begin() { return execute("BEGIN IMMEDIATE"); }

bool SqliteDatabase::commit() { return execute("COMMIT"); }

void SqliteDatabase::rollback() {
  if (db_ && !sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

bool SqliteDatabase::inTransaction() const { return db_ != nullptr && sqlite3_get_autocommit(db_) == 0; }
