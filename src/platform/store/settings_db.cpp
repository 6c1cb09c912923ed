// SPDX-License-Identifier: MIT
#include "platform/store/settings_db.h"

#include <sqlite3.h>

#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

namespace tp::store {
namespace {

/// How long a call waits for another connection's lock before it gives up.
constexpr int kBusyTimeoutMs = 5000;

// WITHOUT ROWID: the key is the only lookup, so the table is a single b-tree on it.
// The value column has no declared type, so ints stay INTEGER and strings TEXT.
constexpr const char* kCreateSchema = R"sql(
CREATE TABLE IF NOT EXISTS settings(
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

/// Only what SQLite itself finds damaged or not a database is ever moved aside; a file that
/// merely cannot be read or written is left where it is.
OpenFailure classify(int rc, bool existing) {
  if (!existing) return OpenFailure::CannotCreate;
  switch (rc & 0xff) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_SCHEMA:
    case SQLITE_ERROR:
      return OpenFailure::Unusable;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_NOMEM:
    case SQLITE_FULL:
      return OpenFailure::Unavailable;
    default:
      return OpenFailure::Unwritable;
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

namespace {

/// What the checks found in a database before any write: ours, empty, or something else.
struct Inspection {
  int rc = SQLITE_OK;
  std::string error;    ///< SQLite's message when rc is not OK
  bool empty = false;   ///< no table at all: ours to create
  std::string problem;  ///< why the file is not a settings store
};

/// Looks at the schema in one read transaction, so that a table another connection creates
/// meanwhile is seen either whole or not at all.
Inspection inspect(sqlite3* db, bool inTransaction) {
  Inspection out;
  if (!inTransaction && (out.rc = sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr)) != SQLITE_OK) {
    out.error = describe(db, out.rc);
    return out;
  }
  QueryResult columns = query(db, "PRAGMA table_info(settings)");
  QueryResult tables;
  if (columns.rc == SQLITE_OK && columns.rows.empty()) tables = query(db, "SELECT count(*) FROM sqlite_schema");
  if (!inTransaction) sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  if (columns.rc != SQLITE_OK || tables.rc != SQLITE_OK) {
    out.rc = columns.rc != SQLITE_OK ? columns.rc : tables.rc;
    out.error = columns.rc != SQLITE_OK ? columns.error : tables.error;
  } else if (!columns.rows.empty()) {
    out.problem = shapeProblem(columns);
  } else if (firstCell(tables) != "0") {
    out.problem = "it is a database without a settings table";
  } else {
    out.empty = true;
  }
  return out;
}

/// Creates the table inside a write transaction: of two processes starting on a fresh file at
/// once, the second waits for the first (busy timeout) and then finds the table in place.
DbStatus createSchema(sqlite3* db, Inspection& found) {
  int rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return {describe(db, rc)};
  found = inspect(db, true);
  if (found.rc == SQLITE_OK && found.empty) rc = sqlite3_exec(db, kCreateSchema, nullptr, nullptr, nullptr);
  if (found.rc != SQLITE_OK || !found.problem.empty() || rc != SQLITE_OK) {
    std::string why = rc != SQLITE_OK ? describe(db, rc) : found.error;
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) found.rc = rc;
    return {why.empty() ? found.problem : why};
  }
  rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    found.rc = rc;
    return {describe(db, rc)};
  }
  return {};
}

/// SQLite does not call the busy handler for a journal mode change, which needs every other
/// connection out of the file for a moment: a second copy starting at once retries here.
QueryResult switchToWal(sqlite3* db) {
  constexpr int kPauseMs = 10;
  QueryResult mode;
  for (int waited = 0;; waited += kPauseMs) {
    mode = query(db, "PRAGMA journal_mode = WAL");
    if ((mode.rc & 0xff) != SQLITE_BUSY || waited >= kBusyTimeoutMs) return mode;
    sqlite3_sleep(kPauseMs);
  }
}

/// A file: URI for `file` that SQLite reads without looking at its side files.
std::string immutableUri(const std::filesystem::path& file) {
  std::string uri = "file:";
  for (char c : std::filesystem::absolute(file).string()) {
    if (c == '%' || c == '?' || c == '#') {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned char>(c));
      uri += hex;
    } else {
      uri += c;
    }
  }
  return uri + "?immutable=1";
}

/// Copies the database at `source` (SQLite flags `flags`) into `memory` with SQLite's backup.
DbStatus copyInto(sqlite3* memory, const std::string& source, int flags) {
  sqlite3* src = nullptr;
  int rc = sqlite3_open_v2(source.c_str(), &src, flags, nullptr);
  if (rc == SQLITE_OK) {
    sqlite3_busy_timeout(src, kBusyTimeoutMs);
    if (sqlite3_backup* backup = sqlite3_backup_init(memory, "main", src, "main")) {
      rc = sqlite3_backup_step(backup, -1);
      int finish = sqlite3_backup_finish(backup);
      if (rc == SQLITE_DONE) rc = finish;
    } else {
      rc = sqlite3_errcode(memory);
    }
  }
  DbStatus status;
  if (rc != SQLITE_OK) status.error = describe(src ? src : memory, rc);
  sqlite3_close_v2(src);
  return status;
}

}  // namespace

DbOpenResult SettingsDb::open(const std::filesystem::path& file, bool existing) {
  const bool memory = file.empty();
  sqlite3* db = nullptr;
  // NOMUTEX: the owner serialises every call, so SQLite's own mutex would be a second lock.
  // NOFOLLOW: a link at the store could lead writes outside the data folder.
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW;
  int rc = sqlite3_open_v2(memory ? ":memory:" : file.c_str(), &db, flags, nullptr);
  if (rc != SQLITE_OK) return failed(db, classify(rc, existing), describe(db, rc));
  if (!memory && sqlite3_db_readonly(db, "main") == 1) {
    return failed(db, existing ? OpenFailure::Unwritable : OpenFailure::CannotCreate,
                  "the file cannot be written (no permission)");
  }
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  return prepare(db, memory, existing);
}

DbOpenResult SettingsDb::openCopy(const std::filesystem::path& file) {
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) return failed(db, OpenFailure::Unavailable, describe(db, rc));
  const int readOnly = SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW;
  // Without a write-ahead log the file holds every value and is read as it stands, so that no
  // side file is made next to it; a log is read too, as it holds the newest writes. When the
  // log cannot be opened (a folder, a dangling link), the main file alone is still read.
  std::error_code ec;
  const bool hasLog = std::filesystem::is_regular_file(std::filesystem::path(file.string() + "-wal"), ec);
  DbStatus copied = hasLog ? copyInto(db, file.string(), readOnly) : DbStatus{"no write-ahead log"};
  if (!copied.ok()) copied = copyInto(db, immutableUri(file), readOnly | SQLITE_OPEN_URI);
  if (!copied.ok()) return failed(db, OpenFailure::Unwritable, copied.error);
  return prepare(db, true, true);
}

DbOpenResult SettingsDb::prepare(sqlite3* db, bool memory, bool existing) {
  int rc = SQLITE_OK;
  // Checks first, so that a file which is not ours is left exactly as it was found.
  if (existing) {
    // The first access to the file: a non-database fails here.
    QueryResult check = query(db, "PRAGMA quick_check(1)");
    if (check.rc != SQLITE_OK) return failed(db, classify(check.rc, existing), check.error);
    if (firstCell(check) != "ok") {
      return failed(db, OpenFailure::Unusable, "the database is damaged: " + firstCell(check));
    }
  }
  Inspection found = inspect(db, false);
  if (found.rc != SQLITE_OK) return failed(db, classify(found.rc, existing), found.error);
  if (!found.problem.empty()) return failed(db, OpenFailure::Unusable, found.problem);

  if (!memory) {
    QueryResult mode = switchToWal(db);
    if (mode.rc != SQLITE_OK) return failed(db, classify(mode.rc, existing), mode.error);
    if (firstCell(mode) != "wal") {
      return failed(
          db, existing ? OpenFailure::Unwritable : OpenFailure::CannotCreate,
          "write-ahead logging is not possible here (journal mode stays " + firstCell(mode) + ")");
    }
    QueryResult sync = query(db, "PRAGMA synchronous = NORMAL");
    if (sync.rc != SQLITE_OK) return failed(db, classify(sync.rc, existing), sync.error);
  }
  if (found.empty) {
    if (DbStatus created = createSchema(db, found); !created.ok()) {
      OpenFailure failure = found.rc != SQLITE_OK ? classify(found.rc, existing) : OpenFailure::Unusable;
      return failed(db, failure, created.error);
    }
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
