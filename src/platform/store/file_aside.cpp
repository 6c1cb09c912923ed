// SPDX-License-Identifier: MIT
#include "platform/store/file_aside.h"

#include <chrono>
#include <ctime>

namespace tp::store {
namespace {

// Renames a database file and its side files to one new base name, so that they still belong
// together. The main file goes first; if that fails the side files stay untouched, and a side file
// that can be neither moved nor deleted ends the work with an error.
constexpr const char* kSideFiles[] = {"-wal", "-shm", "-journal"};

std::string utcStamp() {
  std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
  return text;
}

// Looks at the link itself, so a dangling symlink also counts as present.
bool present(const std::filesystem::path& p) {
  std::error_code ec;
  return std::filesystem::exists(std::filesystem::symlink_status(p, ec));
}

std::filesystem::path withSuffix(const std::filesystem::path& p, const std::string& suffix) {
  std::filesystem::path out = p;
  out += suffix;
  return out;
}

std::filesystem::path freeAsideName(const std::filesystem::path& file) {
  const std::string stamp = utcStamp();
  for (int n = 1;; ++n) {
    std::string suffix = ".";
    suffix += stamp;
    if (n > 1) {
      suffix += '-';
      suffix += std::to_string(n);
    }
    suffix += ".bad";
    auto candidate = withSuffix(file, suffix);
    if (!present(candidate)) return candidate;
  }
}

}  // namespace

AsideResult moveAside(const std::filesystem::path& file) {
  AsideResult result;
  result.to = freeAsideName(file);
  std::error_code ec;
  std::filesystem::rename(file, result.to, ec);
  if (ec) {
    result.error = ec.message();
    return result;
  }
  for (const char* side : kSideFiles) {
    auto from = withSuffix(file, side);
    if (!present(from)) continue;
    // The side suffix goes after the whole new name, as in "x.bad-wal", which is where SQLite
    // looks for the log of "x.bad".
    std::filesystem::rename(from, withSuffix(result.to, side), ec);
    // A successful remove clears ec, so the check below sees only a failed delete.
    if (ec) std::filesystem::remove(from, ec);
    if (ec) {
      result.error = "cannot move or delete " + from.string() + ": " + ec.message();
      return result;
    }
  }
  return result;
}

}  // namespace tp::store
