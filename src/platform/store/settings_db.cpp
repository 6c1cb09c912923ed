// SPDX-License-Identifier: MIT
#include "platform/store/settings_db.h"

#include <sqlite3.h>

#include <cstring>
#include <utility>
#include <vector>

namespace tp::store {
namespace {

/// How long a call waits for another connection's lock before it gives up.
constexpr int kBusyTimeoutMs = 1000;

// WITHOUT ROWID: the key is the only lookup, so the table is a single b-tree on it.
// The value column has no declared type, so ints stay INTEGER and strings TEXT.
constexpr const char* kCreateSchema = R"sql(
CREATE TABLE settings(
  key   TEXT PRIMARY KEY NOT NULL,
  type  TEXT NOT NULL CHECK (type IN ('int', 'string')),
  value NOT NULL
) WITHOUT ROWID;
PRAGMA application_id = 1414681424;
PRAGMA user_version = 1;
)sql";

constexpr const char* kExpectedColumns[] = {"key", "type", "value"};

struct StmtDeleter {
  void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Stmt = std::unique_ptr<sqlite3_stmt, StmtDeleter>;

/// Leaves a reused statement reset and unbound when a call is done with it.
class StmtUse {
 public:
  explicit StmtUse(sqlite3_stmt* s) : s_(s) {}
  ~StmtUse() {
    sqlite3_reset(s_);
    sqlite3_clear_bindings(s_);
  }
  StmtUse(const StmtUse&) = delete;
  StmtUse& operator=(const StmtUse&) = delete;

 private:
  sqlite3_stmt* s_;
};

int bindText(sqlite3_stmt* s, int index, std::string_view text) {
  // A null pointer would bind SQL NULL; an empty view must stay an empty string.
  const char* data = text.data() ? text.data() : "";
  return sqlite3_bind_text64(s, index, data, text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

/// SQLite's message for the last failure on `db`, with the system error when there is one.
std::string describe(sqlite3* db, int rc) {
  std::string text = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  int sys = db ? sqlite3_system_errno(db) : 0;
  if (sys != 0) text += std::string(" (") + std::strerror(sys) + ")";
  return text;
}

OpenFailure classify(int rc, bool existing) {
  if (!existing) return OpenFailure::CannotCreate;
  switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_NOMEM:
    case SQLITE_FULL:
      return OpenFailure::Unavailable;
    default:
      return OpenFailure::Unusable;
  }
}

struct QueryResult {
  int rc = SQLITE_OK;
  std::string error;
  std::vector<std::vector<std::string>> rows;
};

/// Runs one statement given as text (pragmas and schema checks at open) and collects its rows.
QueryResult query(sqlite3* db, const char* sql) {
  QueryResult result;
  sqlite3_stmt* raw = nullptr;
  result.rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
  Stmt stmt(raw);
  if (result.rc != SQLITE_OK) {
    result.error = describe(db, result.rc);
    return result;
  }
  while ((result.rc = sqlite3_step(raw)) == SQLITE_ROW) {
    auto& row = result.rows.emplace_back();
    for (int i = 0; i < sqlite3_column_count(raw); ++i) {
      const auto* text = sqlite3_column_text(raw, i);
      row.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
    }
  }
  if (result.rc == SQLITE_DONE) {
    result.rc = SQLITE_OK;
  } else {
    result.error = describe(db, result.rc);
  }
  return result;
}

std::string firstCell(const QueryResult& r) {
  return r.rows.empty() || r.rows[0].empty() ? std::string() : r.rows[0][0];
}

DbOpenResult failed(sqlite3* db, OpenFailure failure, std::string reason) {
  sqlite3_close_v2(db);
  return {nullptr, failure, std::move(reason)};
}

/// Empty when the table has the expected columns, else a description of what it has.
std::string shapeProblem(const QueryResult& tableInfo) {
  // PRAGMA table_info rows: cid, name, type, notnull, dflt_value, pk.
  bool matches = tableInfo.rows.size() == std::size(kExpectedColumns);
  std::string names;
  for (size_t i = 0; i < tableInfo.rows.size(); ++i) {
    const std::string& name = tableInfo.rows[i].size() > 1 ? tableInfo.rows[i][1] : "";
    names += (i ? ", " : "") + name;
    if (matches && name != kExpectedColumns[i]) matches = false;
  }
  if (!matches) {
    return "its settings table has the columns (" + names + ") instead of (key, type, value)";
  }
  if (tableInfo.rows[0].size() < 6 || tableInfo.rows[0][5] != "1") {
    return "the key column of its settings table is not its primary key";
  }
  return {};
}

}  // namespace

struct SettingsDb::Statements {
  Stmt readInt, readString, has, write, erase, begin, commit, rollback;
};

SettingsDb::SettingsDb(sqlite3* db) : db_(db) {}

SettingsDb::~SettingsDb() {
  stmts_.reset();  // statements first: a connection closes only once they are finalised
  sqlite3_close_v2(db_);
}

DbOpenResult SettingsDb::open(const std::filesystem::path& file, bool existing) {
  const bool memory = file.empty();
  sqlite3* db = nullptr;
  // NOMUTEX: the owner serialises every call, so SQLite's own mutex would be a second lock.
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
  int rc = sqlite3_open_v2(memory ? ":memory:" : file.c_str(), &db, flags, nullptr);
  if (rc != SQLITE_OK) return failed(db, classify(rc, existing), describe(db, rc));
  if (!memory && sqlite3_db_readonly(db, "main") == 1) {
    return failed(db, existing ? OpenFailure::Unusable : OpenFailure::CannotCreate,
                  "the file cannot be written (no permission)");
  }
  sqlite3_busy_timeout(db, kBusyTimeoutMs);

  // Checks first, so that a file which is not ours is left exactly as it was found.
  if (existing) {
    // The first access to the file: a non-database fails here.
    QueryResult check = query(db, "PRAGMA quick_check(1)");
    if (check.rc != SQLITE_OK) return failed(db, classify(check.rc, existing), check.error);
    if (firstCell(check) != "ok") {
      return failed(db, OpenFailure::Unusable, "the database is damaged: " + firstCell(check));
    }
  }
  QueryResult columns = query(db, "PRAGMA table_info(settings)");
  if (columns.rc != SQLITE_OK) return failed(db, classify(columns.rc, existing), columns.error);
  const bool needsTable = columns.rows.empty();
  if (needsTable) {
    QueryResult tables = query(db, "SELECT count(*) FROM sqlite_schema");
    if (tables.rc != SQLITE_OK) return failed(db, classify(tables.rc, existing), tables.error);
    if (firstCell(tables) != "0") {
      return failed(db, OpenFailure::Unusable, "it is a database without a settings table");
    }
  } else if (std::string problem = shapeProblem(columns); !problem.empty()) {
    return failed(db, OpenFailure::Unusable, problem);
  }

  if (!memory) {
    QueryResult mode = query(db, "PRAGMA journal_mode = WAL");
    if (mode.rc != SQLITE_OK) return failed(db, classify(mode.rc, existing), mode.error);
    if (firstCell(mode) != "wal") {
      return failed(
          db, existing ? OpenFailure::Unusable : OpenFailure::CannotCreate,
          "write-ahead logging is not possible here (journal mode stays " + firstCell(mode) + ")");
    }
    QueryResult sync = query(db, "PRAGMA synchronous = NORMAL");
    if (sync.rc != SQLITE_OK) return failed(db, classify(sync.rc, existing), sync.error);
  }
  if (needsTable) {
    rc = sqlite3_exec(db, kCreateSchema, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return failed(db, classify(rc, existing), describe(db, rc));
  }

  auto stmts = std::make_unique<Statements>();
  const std::pair<Stmt*, const char*> sources[] = {
      {&stmts->readInt, "SELECT value FROM settings WHERE key = ?1 AND type = 'int'"},
      {&stmts->readString, "SELECT value FROM settings WHERE key = ?1 AND type = 'string'"},
      {&stmts->has, "SELECT 1 FROM settings WHERE key = ?1"},
      {&stmts->write,
       "INSERT INTO settings(key, type, value) VALUES (?1, ?2, ?3) "
       "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value"},
      {&stmts->erase, "DELETE FROM settings WHERE key = ?1"},
      {&stmts->begin, "BEGIN IMMEDIATE"},
      {&stmts->commit, "COMMIT"},
      {&stmts->rollback, "ROLLBACK"},
  };
  for (const auto& [stmt, sql] : sources) {
    sqlite3_stmt* raw = nullptr;
    rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
    if (rc != SQLITE_OK) {
      std::string reason = "its settings table does not fit (" + describe(db, rc) + ")";
      stmts.reset();
      return failed(db, classify(rc, existing), reason);
    }
    stmt->reset(raw);
  }

  auto result = std::unique_ptr<SettingsDb>(new SettingsDb(db));
  result->stmts_ = std::move(stmts);
  return {std::move(result), OpenFailure::None, {}};
}

DbStatus SettingsDb::status(int rc) const {
  if (rc == SQLITE_OK || rc == SQLITE_DONE) return {};
  return {describe(db_, rc)};
}

DbStatus SettingsDb::run(sqlite3_stmt* stmt) { return status(sqlite3_step(stmt)); }

DbStatus SettingsDb::readInt(std::string_view key, std::optional<std::int64_t>& out) {
  sqlite3_stmt* s = stmts_->readInt.get();
  StmtUse use(s);
  int rc = bindText(s, 1, key);
  if (rc == SQLITE_OK) rc = sqlite3_step(s);
  if (rc == SQLITE_ROW) {
    out = sqlite3_column_int64(s, 0);
    return {};
  }
  return status(rc);
}

DbStatus SettingsDb::readString(std::string_view key, std::optional<std::string>& out) {
  sqlite3_stmt* s = stmts_->readString.get();
  StmtUse use(s);
  int rc = bindText(s, 1, key);
  if (rc == SQLITE_OK) rc = sqlite3_step(s);
  if (rc == SQLITE_ROW) {
    // Text first, then its length: that order keeps the pointer valid.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    out.emplace(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(s, 0)));
    return {};
  }
  return status(rc);
}

DbStatus SettingsDb::has(std::string_view key, bool& out) {
  sqlite3_stmt* s = stmts_->has.get();
  StmtUse use(s);
  int rc = bindText(s, 1, key);
  if (rc == SQLITE_OK) rc = sqlite3_step(s);
  out = rc == SQLITE_ROW;
  return rc == SQLITE_ROW ? DbStatus{} : status(rc);
}

DbStatus SettingsDb::writeInt(std::string_view key, std::int64_t value) {
  sqlite3_stmt* s = stmts_->write.get();
  StmtUse use(s);
  int rc = bindText(s, 1, key);
  if (rc == SQLITE_OK) rc = bindText(s, 2, "int");
  if (rc == SQLITE_OK) rc = sqlite3_bind_int64(s, 3, value);
  return rc == SQLITE_OK ? run(s) : status(rc);
}

DbStatus SettingsDb::writeString(std::string_view key, std::string_view value) {
  sqlite3_stmt* s = stmts_->write.get();
  StmtUse use(s);
  int rc = bindText(s, 1, key);
  if (rc == SQLITE_OK) rc = bindText(s, 2, "string");
  if (rc == SQLITE_OK) rc = bindText(s, 3, value);
  return rc == SQLITE_OK ? run(s) : status(rc);
}

DbStatus SettingsDb::erase(std::string_view key) {
  sqlite3_stmt* s = stmts_->erase.get();
  StmtUse use(s);
  int rc = bindText(s, 1, key);
  return rc == SQLITE_OK ? run(s) : status(rc);
}

DbStatus SettingsDb::begin() {
  StmtUse use(stmts_->begin.get());
  return run(stmts_->begin.get());
}

DbStatus SettingsDb::commit() {
  StmtUse use(stmts_->commit.get());
  return run(stmts_->commit.get());
}

DbStatus SettingsDb::rollback() {
  if (sqlite3_get_autocommit(db_)) return {};  // a failed commit may have ended it already
  StmtUse use(stmts_->rollback.get());
  return run(stmts_->rollback.get());
}

}  // namespace tp::store
