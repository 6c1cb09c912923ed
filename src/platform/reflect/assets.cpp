// SPDX-License-Identifier: MIT
#include "platform/reflect/assets.h"

#include "platform/core/json_text.h"

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <mutex>

#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/reflect/load_context.h"

#ifndef TP_SOURCE_ASSETS
// Finds the assets root, builds file paths beneath it from a kind and a name, and reads JSON
// files. A root given to setRoot wins; otherwise the environment variable, the installed folder
// and this built-in fallback are tried in that order, once. Both find and readJson check the name
// before making it part of a path, but find logs a failure and returns empty while the JSON
// readers throw.
#define TP_SOURCE_ASSETS "assets"
#endif

namespace tp::assets {
namespace fs = std::filesystem;
namespace {

fs::path& overrideRoot() {
  static fs::path p;
  return p;
}

// Grows with each setRoot, even for an unchanged path, so a cache can compare a number before
// comparing paths.
std::atomic<unsigned> settings{0};

/// Readers on workers ask for the root while the main thread may set it.
std::mutex& rootMutex() {
  static std::mutex m;
  return m;
}

fs::path executableDir() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path() : exe.parent_path();
}

}  // namespace

fs::path root() {
  {
    std::lock_guard lock(rootMutex());
    if (!overrideRoot().empty()) return overrideRoot();
  }
  // Looked for once: every asset lookup asks, and neither the environment it was
  // started with nor the program moves while it runs.
  static const fs::path found = [] {
    // A variable that is set but empty counts as unset.
    if (const char* env = std::getenv("TP_ASSETS"); env && *env) return fs::path(env);
    fs::path installed = executableDir() / ".." / "share" / "trespass" / "assets";
    std::error_code ec;
    return fs::is_directory(installed, ec) ? installed : fs::path(TP_SOURCE_ASSETS);
  }();
  return found;
}

void setRoot(fs::path r) {
  std::lock_guard lock(rootMutex());
  overrideRoot() = std::move(r);
  // Raised after the path is stored, so whoever sees the new number also finds the new root.
  ++settings;
}

unsigned rootSettings() { return settings.load(); }

bool isValidName(std::string_view name) {
  if (name.empty() || name.size() > 64) return false;
  for (char c : name) {
    // With no dots or slashes allowed, a name such as "../x" is refused and cannot leave its
    // kind's folder.
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

std::optional<fs::path> find(std::string_view kind, std::string_view name, std::string_view extension) {
  if (!isValidName(name)) {
    error("asset name '" + std::string(name) + "' is refused: use letters, digits, '_' or '-'");
    return std::nullopt;
  }
  fs::path p = root() / std::string(kind) / (std::string(name) + std::string(extension));
  std::error_code ec;
  // The error_code form does not throw, so a missing file, a directory and an unreadable path all
  // end as not found.
  if (!fs::is_regular_file(p, ec)) {
    error(std::string(kind) + " '" + std::string(name) + "' not found (" + p.string() + ")");
    return std::nullopt;
  }
  return p;
}

nlohmann::json readJson(std::string_view kind, std::string_view name) {
  std::string label = std::string(kind) + "/" + std::string(name) + ".json";
  // A refused name becomes an empty path, which readJsonFile reports as a LoadError.
  fs::path p = isValidName(name) ? root() / std::string(kind) / (std::string(name) + ".json") : fs::path();
  return readJsonFile(p, label);
}

nlohmann::json readJsonFile(const fs::path& p, const std::string& label) {
  if (p.empty()) throw LoadError(label + ": the name is refused: use letters, digits, '_' or '-'");
  std::ifstream in(p, std::ios::binary);
  if (!in) throw LoadError(label + ": cannot open " + p.string());
  try {
    return json::parse(in);
  } catch (const std::exception& e) {  // bad JSON, a number out of range, too deep a nesting
    throw RefusedFile(label + ": not valid JSON: " + e.what());
  }
}

}  // namespace tp::assets
