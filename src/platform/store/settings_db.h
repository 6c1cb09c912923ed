// SPDX-License-Identifier: MIT
// Private to the store module: the SQLite connection behind SettingsStore.
#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace tp::store {

/// Outcome of one SQLite call: empty when it worked, else SQLite's message.
struct DbStatus {
  std::string error;
  bool ok() const { return error.empty(); }
};

/// Why a file could not be opened as a settings store.
enum class OpenFailure {
  None,
  Unusable,      ///< the file is there but is no usable store: move it aside
  Unwritable,    ///< the file cannot be read or written (permissions, links, side files): leave it
  Unavailable,   ///< the file may be fine but cannot be used now (locked, disk full): leave it
  CannotCreate,  ///< there was no file and none could be made
};

class SettingsDb;

struct DbOpenResult {
  std::unique_ptr<SettingsDb> db;  ///< set when failure is None
  OpenFailure failure = OpenFailure::None;
  std::string reason;  ///< what went wrong, for the log line
};

/// One connection to a settings file (or to memory) whose table has the expected shape,
/// with the statements prepared once and reused. Not thread-safe: the owner serialises calls.
class SettingsDb {
 public:
  enum class Type { Int, String };

  /// Opens `file` (an empty path gives a database in memory), switches it to WAL and checks
  /// or creates the table. `existing` says whether something was at the path beforehand,
  /// which decides between OpenFailure::Unusable and CannotCreate.
  static DbOpenResult open(const std::filesystem::path& file, bool existing);
  /// A database in memory holding a copy of what `file` stores, read without writing to it.
  static DbOpenResult openCopy(const std::filesystem::path& file);
  ~SettingsDb();
  SettingsDb(const SettingsDb&) = delete;
  SettingsDb& operator=(const SettingsDb&) = delete;

  /// Reads the value of `key` if it is stored with `type`; `out` stays empty otherwise.
  DbStatus readInt(std::string_view key, std::optional<std::int64_t>& out);
  DbStatus readString(std::string_view key, std::optional<std::string>& out);
  DbStatus has(std::string_view key, bool& out);
  DbStatus writeInt(std::string_view key, std::int64_t value);
  DbStatus writeString(std::string_view key, std::string_view value);
  DbStatus erase(std::string_view key);
  DbStatus begin();
  DbStatus commit();
  DbStatus rollback();

 private:
  struct Statements;
  SettingsDb(sqlite3* db);
  /// Checks the connection's table (creating it in a fresh database) and prepares statements.
  static DbOpenResult prepare(sqlite3* db, bool memory, bool existing);
  DbStatus run(sqlite3_stmt* stmt);
  DbStatus status(int rc) const;

  sqlite3* db_;
  std::unique_ptr<Statements> stmts_;
};

}  // namespace tp::store
