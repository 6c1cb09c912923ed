// SPDX-License-Identifier: MIT
#pragma once
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace tp {

/// The folder clips are read from: audio/ in the assets folder (assets::root()).
std::filesystem::path defaultAudioDir();

/// Finds clips by name in one folder: <name>.wav, else <name>.ogg. Names follow the
/// asset rule (assets::isValidName: letters, digits, '_' and '-') and are never used as
/// paths. A refused or missing name is reported once (one log line per name) and then
/// stays silent.
class ClipLibrary {
 public:
  explicit ClipLibrary(std::filesystem::path dir) : dir_(std::move(dir)) {}

  /// The clip's file, or nothing (logged the first time for this name). An empty name
  /// means "no clip" and is silent without a log line.
  std::optional<std::filesystem::path> find(std::string_view name);
  /// Logs, once per name, that the clip's file could not be decoded.
  void reportUnreadable(std::string_view name, std::string_view why);

  const std::filesystem::path& dir() const { return dir_; }

 private:
  bool firstReport(std::string_view name);

  std::filesystem::path dir_;
  std::set<std::string, std::less<>> reported_;
};

}  // namespace tp
