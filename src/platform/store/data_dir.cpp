// SPDX-License-Identifier: MIT
#include "platform/store/data_dir.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/core/log.h"

namespace tp {
namespace {

// Finds the data folder through a chain of fallbacks in which an empty path means "not found" and
// is passed up until defaultDataDir logs it.
std::filesystem::path homeDir() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  // getpwuid_r also returns 0 when no entry matches, hence the check of found. The entry's strings
  // point into buffer, which must live until pw_dir is copied into the returned path.
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
      found->pw_dir && *found->pw_dir) {
    return found->pw_dir;
  }
  return {};
}

std::filesystem::path dataHome() {
  // The XDG rules say a relative XDG_DATA_HOME is invalid and must be ignored.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
    std::filesystem::path p(xdg);
    if (p.is_absolute()) return p;
  }
  std::filesystem::path home = homeDir();
  // An empty home stays empty, as appending to it would give the relative path .local/share under
  // the working directory.
  return home.empty() ? home : home / ".local" / "share";
}

}  // namespace

std::filesystem::path defaultDataDir() {
  std::filesystem::path base = dataHome();
  if (base.empty()) {
    warning("settings: no home folder is known (HOME and XDG_DATA_HOME are unset)");
    return {};
  }
  std::filesystem::path dir = base / "trespass";
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec)
    warning("settings: could not create the data folder \"" + dir.string() + "\" (" + ec.message() +
            ")");
  return dir;
}

}  // namespace tp
