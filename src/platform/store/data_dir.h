// SPDX-License-Identifier: MIT
#pragma once
#include <filesystem>

namespace tp {

/// Name of the settings file inside the data folder.
inline constexpr const char* kSettingsFileName = "settings.db";

/// The game's data folder by the XDG rules: "$XDG_DATA_HOME/trespass" when that variable
/// holds an absolute path, else "$HOME/.local/share/trespass" (the home folder from the
/// password database when HOME is unset). Creates the folder when it is missing; a failure
/// to create it is logged and the path is returned all the same. Empty when no home folder
/// can be found at all. The app's --data-dir option replaces this folder.
std::filesystem::path defaultDataDir();

/// The settings file of a data folder.
inline std::filesystem::path settingsFile(const std::filesystem::path& dataDir) {
  return dataDir / kSettingsFileName;
}

}  // namespace tp
