// SPDX-License-Identifier: MIT
// Private to the store module: keeping an unusable settings file for later inspection.
#pragma once
#include <filesystem>
#include <string>

namespace tp::store {

struct AsideResult {
  std::filesystem::path to;  ///< where the file now is
  std::string error;         ///< empty when it was moved
  bool ok() const { return error.empty(); }
};

/// Renames `file` to "<file>.<UTC time>.bad" (with "-2", "-3"... when that name is taken),
/// together with its SQLite side files (-wal, -shm, -journal): the log holds the newest
/// writes of that store, and a fresh store must not start next to another store's log.
/// A side file that cannot be moved is deleted.
AsideResult moveAside(const std::filesystem::path& file);

}  // namespace tp::store
