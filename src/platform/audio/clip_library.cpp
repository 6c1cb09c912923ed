// SPDX-License-Identifier: MIT
#include "platform/audio/clip_library.h"

#include <system_error>

#include "platform/core/log.h"
#include "platform/reflect/assets.h"

namespace tp {

// Maps clip names to files in one folder and logs the names that give no sound. Refused, missing
// and unreadable names share one set of reported names, so a name gets one line per library
// whichever failure comes first.
std::filesystem::path defaultAudioDir() { return assets::root() / "audio"; }

bool ClipLibrary::firstReport(std::string_view name) {
  return reported_.emplace(name).second;
}

std::optional<std::filesystem::path> ClipLibrary::find(std::string_view name) {
  if (name.empty()) return std::nullopt;
  // Checked before the name becomes part of a path.
  if (!assets::isValidName(name)) {
    if (firstReport(name))
      warning("audio: refused clip name '" + std::string(name) +
              "' (a clip name is 1 to 64 letters, digits, '_' or '-')");
    return std::nullopt;
  }
  // With both files present the .wav wins.
  for (const char* ext : {".wav", ".ogg"}) {
    std::filesystem::path file = dir_ / (std::string(name) + ext);
    // With the error code a file system error counts as "not there" instead of throwing.
    std::error_code ec;
    if (std::filesystem::is_regular_file(file, ec)) return file;
  }
  if (firstReport(name))
    warning("audio: missing clip '" + std::string(name) + "' (no " + std::string(name) +
            ".wav or .ogg in " + dir_.string() + "); it stays silent");
  return std::nullopt;
}

void ClipLibrary::reportUnreadable(std::string_view name, std::string_view why) {
  if (firstReport(name))
    warning("audio: cannot read clip '" + std::string(name) + "': " + std::string(why) +
            "; it stays silent");
}

}  // namespace tp
