// SPDX-License-Identifier: MIT
#include "platform/store/settings_store.h"

#include <limits>
#include <mutex>
#include <optional>

#include "platform/core/log.h"
#include "platform/store/file_aside.h"
#include "platform/store/settings_db.h"

namespace tp {
namespace {

/// Failed calls logged per store; after that one line says the rest are not.
constexpr int kLoggedFailures = 5;

// Saturates instead of wrapping when a stored 64-bit value does not fit: with a 32-bit int,
// 3000000000 is returned as 2147483647, where a bare cast would typically turn it into
// -1294967296.
int clampToInt(std::int64_t v) {
  if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  return static_cast<int>(v);
}

std::string quoted(const std::filesystem::path& p) {
  std::string text = "\"";
  text += p.string();
  text += '"';
  return text;
}

/// SQLite's messages may span lines (integrity reports); a log line must not.
std::string oneLine(std::string text) {
  // Each break character becomes one space, so the length is unchanged and a "\r\n" pair leaves
  // two spaces.
  for (char& c : text) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  return text;
}

// The leading space lets callers join it straight to a verb: "read" + keyName("volume") gives read
// "volume".
std::string keyName(std::string_view key) { return " \"" + std::string(key) + "\""; }

}  // namespace

struct SettingsStore::Impl {
  std::filesystem::path file;
  std::unique_ptr<store::SettingsDb> db;  // null only when even memory could not be had
  // True whenever writes do not reach `file`, which includes running on a copy of its values. It
  // changes only during construction, so inMemory() reads it without the lock.
  bool memory = false;
  std::recursive_mutex mutex;  // recursive: a transaction's writes run while it holds the lock
  // 0 outside a transaction, 1 in the outermost one, and one more for each nested call.
  int transactionDepth = 0;
  // Stays set until the outermost transaction ends, so one failure anywhere inside decides the
  // outcome of the whole.
  bool transactionFailed = false;
  // Counts over the life of the store; a later success does not reset it.
  int failures = 0;

  void openFile();
  void openMemory();
  /// Logs a failed call (rate-limited); inside a transaction it also dooms the transaction.
  void report(const std::string& action, const store::DbStatus& status);
};

// The flag is set before the open, so it is true even if `db` ends up null. The constructor logs
// that case, and the methods that use `db` test for null first.
void SettingsStore::Impl::openMemory() {
  memory = true;
  db = store::SettingsDb::open({}, false).db;
}

namespace {

/// Why what is at `path` must not be opened or written through, or empty: a link could lead
/// writes outside the data folder, and opening a pipe would block the game.
std::string refusedEntry(const std::filesystem::path& path) {
  // symlink_status examines the link itself; plain status would follow it and describe the target
  // instead.
  std::error_code ec;
  const auto status = std::filesystem::symlink_status(path, ec);
  // A side file that does not exist is the ordinary case and gives no refusal; a lookup that fails
  // gives none either.
  if (ec || !std::filesystem::exists(status)) return {};
  if (std::filesystem::is_symlink(status)) return quoted(path) + " is a symbolic link";
  if (std::filesystem::is_directory(status)) return quoted(path) + " is a directory";
  if (!std::filesystem::is_regular_file(status)) return quoted(path) + " is not a regular file";
  return {};
}

}  // namespace

// Tries the file first, then picks a fallback by the kind of failure. CannotCreate and Unavailable
// lead to an empty memory store, Unwritable to a memory copy of the values, and what remains to
// moving the file aside and creating a new one. Only that last path touches the existing file, so
// the earlier ones must return before it.
void SettingsStore::Impl::openFile() {
  using store::OpenFailure;
  std::error_code ec;
  const auto status = std::filesystem::symlink_status(file, ec);
  // A link counts as existing even when its target is missing, because the status describes the
  // link.
  const bool existing = std::filesystem::exists(status);

  store::DbOpenResult first;
  // Captures `first` by reference and formats on each call, so it gives the reason held at that
  // moment, whichever branch below filled it in.
  auto why = [&first] { return oneLine(first.reason); };
  // Links must be tested before the regular-file check: a link is not a regular file, so it would
  // otherwise be classed Unusable and moved aside.
  if (std::filesystem::is_symlink(status)) {
    first.failure = OpenFailure::Unwritable;
    first.reason = "it is a symbolic link, which is never followed";
  } else if (existing && !std::filesystem::is_regular_file(status)) {
    first.failure = OpenFailure::Unusable;
    first.reason =
        std::filesystem::is_directory(status) ? "it is a directory" : "it is not a regular file";
  } else {
    // SQLite opens its write-ahead log, shared memory and rollback journal itself, under the
    // database name plus these suffixes, so they have to be checked before the database is opened.
    // The += appends without a separator: "a.db" gives "a.db-wal", where /= would give
    // "a.db/-wal".
    for (const char* side : {"-wal", "-shm", "-journal"}) {
      std::filesystem::path sideFile = file;
      sideFile += side;
      if (std::string refused = refusedEntry(sideFile); !refused.empty()) {
        first.failure = OpenFailure::Unwritable;
        first.reason = refused;
        break;
      }
    }
    if (first.failure == OpenFailure::None) first = store::SettingsDb::open(file, existing);
  }
  if (first.failure == OpenFailure::None) {
    db = std::move(first.db);
    if (!existing) log("settings: created " + quoted(file));
    return;
  }

  const std::string what = "settings: " + quoted(file);
  if (first.failure == OpenFailure::CannotCreate) {
    openMemory();
    error(what + " could not be created (" + why() +
          "); settings are kept in memory and will not be saved");
    return;
  }
  if (first.failure == OpenFailure::Unwritable) {
    // Nothing is written over the file: the run works on a copy of what it holds, if readable.
    memory = true;
    // For a link the default result carries no database, which leads to the empty memory store
    // below; copying would mean reading through the link.
    store::DbOpenResult copy = std::filesystem::is_symlink(status) ? store::DbOpenResult{}
                                                                   : store::SettingsDb::openCopy(file);
    if (copy.db) {
      db = std::move(copy.db);
      error(what + " cannot be written (" + why() +
            "); it was left as it is; its stored values are used but changes will not be saved");
    } else {
      openMemory();
      error(what + " cannot be used (" + why() +
            "); it was left as it is; settings are kept in memory and will not be saved");
    }
    return;
  }
  if (first.failure == OpenFailure::Unavailable) {
    openMemory();
    error(what + " cannot be used now (" + why() +
          "); it was left as it is; settings are kept in memory and will not be saved");
    return;
  }

  // The bad file has to leave its name before the next open, which creates the new store under
  // that same name.
  store::AsideResult aside = store::moveAside(file);
  if (!aside.ok()) {
    openMemory();
    error(what + " could not be used (" + why() + ") nor moved aside (" + aside.error +
          "); settings are kept in memory and will not be saved");
    return;
  }
  store::DbOpenResult fresh = store::SettingsDb::open(file, false);
  if (fresh.failure != OpenFailure::None) {
    openMemory();
    error(what + " could not be used (" + why() + "); moved it to " + quoted(aside.to) +
          " but no new store could be created (" + oneLine(fresh.reason) +
          "); settings are kept in memory and will not be saved");
    return;
  }
  db = std::move(fresh.db);
  warning(what + " could not be used (" + why() + "); moved it to " + quoted(aside.to) +
          " and started from defaults");
}

// Callers hold the mutex, which guards the counters here. Failed reads come through here as well,
// so a read that fails inside a transaction also causes its rollback.
void SettingsStore::Impl::report(const std::string& action, const store::DbStatus& status) {
  if (transactionDepth > 0) transactionFailed = true;
  ++failures;
  if (failures <= kLoggedFailures) {
    error("settings: could not " + action + " in " +
          (memory ? std::string("the in-memory store") : quoted(file)) + " (" +
          oneLine(status.error) + ")");
  }
  // Testing for equality prints this once, straight after the fifth error; from the sixth on, both
  // conditions are false.
  if (failures == kLoggedFailures) error("settings: further settings errors are not logged");
}

SettingsStore::SettingsStore(const std::filesystem::path& file) : impl_(std::make_unique<Impl>()) {
  impl_->file = file;
  if (file.empty()) {
    impl_->openMemory();
  } else {
    impl_->openFile();
  }
  if (!impl_->db) error("settings: no store could be opened at all; every read gives its default");
}

SettingsStore::~SettingsStore() = default;

// An absent key and a failed read end the same way for the caller: if `value` is still empty,
// `def` is returned unclamped. Being const does not prevent locking or reporting, since constness
// stops at the impl_ pointer.
int SettingsStore::getInt(std::string_view key, int def) const {
  std::lock_guard lock(impl_->mutex);
  if (!impl_->db) return def;
  std::optional<std::int64_t> value;
  if (auto s = impl_->db->readInt(key, value); !s.ok()) impl_->report("read" + keyName(key), s);
  return value ? clampToInt(*value) : def;
}

void SettingsStore::setInt(std::string_view key, int value) {
  std::lock_guard lock(impl_->mutex);
  if (!impl_->db) return;
  if (auto s = impl_->db->writeInt(key, value); !s.ok()) impl_->report("write" + keyName(key), s);
}

std::string SettingsStore::getString(std::string_view key, std::string_view def) const {
  std::lock_guard lock(impl_->mutex);
  if (!impl_->db) return std::string(def);
  std::optional<std::string> value;
  if (auto s = impl_->db->readString(key, value); !s.ok()) impl_->report("read" + keyName(key), s);
  return value ? std::move(*value) : std::string(def);
}

void SettingsStore::setString(std::string_view key, std::string_view value) {
  std::lock_guard lock(impl_->mutex);
  if (!impl_->db) return;
  if (auto s = impl_->db->writeString(key, value); !s.ok())
    impl_->report("write" + keyName(key), s);
}

bool SettingsStore::hasKey(std::string_view key) const {
  std::lock_guard lock(impl_->mutex);
  if (!impl_->db) return false;
  bool found = false;
  if (auto s = impl_->db->has(key, found); !s.ok()) impl_->report("read" + keyName(key), s);
  return found;
}

void SettingsStore::deleteKey(std::string_view key) {
  std::lock_guard lock(impl_->mutex);
  if (!impl_->db) return;
  if (auto s = impl_->db->erase(key); !s.ok()) impl_->report("delete" + keyName(key), s);
}

// The lock is held while `writes` runs, so other threads wait for the whole transaction, while
// calls made by `writes` on this thread re-enter the recursive mutex.
bool SettingsStore::transaction(const std::function<void()>& writes) {
  std::lock_guard lock(impl_->mutex);
  Impl& m = *impl_;
  if (!m.db) return false;
  if (m.transactionDepth > 0) {  // joins the outer transaction, which commits or rolls back
    ++m.transactionDepth;
    try {
      writes();
    } catch (...) {
      --m.transactionDepth;
      // Marked before rethrowing, so the transaction is rolled back even if the outer callback
      // catches the exception and returns normally.
      m.transactionFailed = true;
      throw;
    }
    --m.transactionDepth;
    // True here means only that nothing has failed so far; the outer transaction can still roll
    // these writes back.
    return !m.transactionFailed;
  }

  // When begin fails, `writes` is not run at all, so nothing gets written outside a transaction.
  if (auto s = m.db->begin(); !s.ok()) {
    m.report("start a transaction", s);
    return false;
  }
  m.transactionDepth = 1;
  m.transactionFailed = false;
  auto finish = [&m]() {
    // The depth drops to 0 first, so a failing commit or rollback is reported as a plain error and
    // does not set transactionFailed again.
    m.transactionDepth = 0;
    bool failed = m.transactionFailed;
    m.transactionFailed = false;
    if (!failed) {
      if (auto s = m.db->commit(); s.ok())
        return true;
      else
        m.report("commit a transaction", s);
    }
    // Reached after a failed write, an exception and a failed commit alike, so that no transaction
    // is left open for later calls to land in.
    if (auto s = m.db->rollback(); !s.ok()) m.report("roll back a transaction", s);
    return false;
  };
  try {
    writes();
  } catch (...) {
    m.transactionFailed = true;
    finish();
    throw;
  }
  return finish();
}

bool SettingsStore::inMemory() const { return impl_->memory; }

const std::filesystem::path& SettingsStore::file() const { return impl_->file; }

}  // namespace tp
