// SPDX-License-Identifier: MIT
#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace tp {

/// Persistent int and string values by key, kept in one SQLite file.
///
/// Contract:
/// - Every set or delete is committed before it returns (WAL, synchronous=NORMAL): a crash or
///   kill of the process loses nothing already set. Only a power cut may lose the last writes.
/// - Reads always go to the database; there is no cache, so a value written through any store
///   on the same file is seen at once by every reader.
/// - Each value has the type of its last write. Reading it as the other type returns the
///   default (an int key read with getString gives the default string, and the reverse);
///   hasKey is true for either type, and a set of the other type replaces value and type.
/// - Opening never fails: a missing file is created, race-free when two processes start on it
///   at once; an unusable one (not a database, damaged, a directory, a table of another shape)
///   is renamed to "<name>.<UTC time>.bad" and a fresh store starts from defaults. A file that
///   is only unreadable or unwritable (permissions, a symbolic link, which is never followed,
///   a side file that is a folder or a link) is left untouched: the run uses a copy in memory
///   of its values when they can be read, else an empty store in memory. If no file store can
///   be had at all, the store lives in memory for this run. Each of these logs exactly one line.
/// - Failed reads return the default and failed writes are dropped, each with an error line
///   (the first few only, so a broken disk cannot flood the log).
/// - Safe to call from several threads; calls are serialised.
class SettingsStore {
 public:
  /// Opens (or creates) the store at `file`; an empty path gives a store in memory.
  explicit SettingsStore(const std::filesystem::path& file = {});
  ~SettingsStore();
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  /// The stored int, or `def` when the key is absent or holds a string.
  int getInt(std::string_view key, int def = 0) const;
  void setInt(std::string_view key, int value);
  /// The stored string, or `def` when the key is absent or holds an int.
  std::string getString(std::string_view key, std::string_view def = {}) const;
  void setString(std::string_view key, std::string_view value);
  /// True when the key holds a value of either type.
  bool hasKey(std::string_view key) const;
  /// Removes the key; removing an absent key does nothing.
  void deleteKey(std::string_view key);

  /// Runs `writes` (sets and deletes on this store) as one transaction: they are committed
  /// together when it returns, or not at all when one of them fails or `writes` throws (the
  /// exception is passed on). Reads inside see the pending writes. A call inside another
  /// joins the outer transaction. Returns whether the writes were committed.
  bool transaction(const std::function<void()>& writes);

  /// True when the values live only in memory (asked for, or no file store could be opened).
  bool inMemory() const;
  /// The file asked for (empty for a store asked to live in memory).
  const std::filesystem::path& file() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tp
