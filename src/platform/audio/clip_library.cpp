// SPDX-License-Identifier: MIT
#include "platform/audio/clip_library.h"

#include <algorithm>
#include <cstdlib>
#include <system_error>

#include "platform/core/log.h"

namespace tp {

bool isValidClipName(std::string_view name) {
  auto allowed = [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           c == '_' || c == '-';
  };
  return !name.empty() && std::all_of(name.begin(), name.end(), allowed);
}

std::filesystem::path defaultAudioDir() {
  const char* assets = std::getenv("TP_ASSETS");
  std::filesystem::path root = (assets && *assets) ? assets : "assets";
  return root / "audio";
}

bool ClipLibrary::firstReport(std::string_view name) {
  return reported_.emplace(name).second;
}

std::optional<std::filesystem::path> ClipLibrary::find(std::string_view name) {
  if (name.empty()) return std::nullopt;
  if (!isValidClipName(name)) {
    if (firstReport(name))
      warning("audio: refused clip name '" + std::string(name) +
              "' (only letters, digits, '_' and '-' are allowed)");
    return std::nullopt;
  }
  for (const char* ext : {".wav", ".ogg"}) {
    std::filesystem::path file = dir_ / (std::string(name) + ext);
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
