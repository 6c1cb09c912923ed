// SPDX-License-Identifier: MIT
#include "platform/services/analytics_service.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>

#include "platform/core/log.h"
#include "platform/os/address.h"

namespace tp::services {
namespace {

constexpr std::size_t kMaxNameLength = 40;
constexpr std::size_t kMaxParameters = 25;

struct AnalyticsState {
  std::mutex mutex;
  int fd = -1;
  std::filesystem::path file;
};

AnalyticsState& state() {
  static AnalyticsState s;
  return s;
}

bool isName(std::string_view name) {
  if (name.empty() || name.size() > kMaxNameLength) return false;
  auto alpha = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  if (!alpha(name.front())) return false;
  return std::all_of(name.begin(), name.end(),
                     [&](char c) { return alpha(c) || (c >= '0' && c <= '9') || c == '_'; });
}

/// Why the event breaks a rule, or empty.
std::string ruleBroken(std::string_view name, const std::vector<EventParameter>& parameters) {
  if (!isName(name)) return "its name is not 1-40 letters, digits or '_' starting with a letter";
  if (parameters.size() > kMaxParameters) return "it has more than 25 parameters";
  for (const EventParameter& p : parameters) {
    if (!isName(p.name)) return "parameter \"" + tp::os::printable(p.name) + "\" has a bad name";
    if (const double* d = std::get_if<double>(&p.value); d && !std::isfinite(*d))
      return "parameter \"" + p.name + "\" is not a finite number";
  }
  return {};
}

std::string toJsonLine(std::string_view name, const std::vector<EventParameter>& parameters, std::int64_t timeMs) {
  nlohmann::json params = nlohmann::json::object();
  for (const EventParameter& p : parameters)
    std::visit([&](const auto& v) { params[p.name] = v; }, p.value);
  nlohmann::json line = {{"name", name}, {"params", params}, {"time", timeMs}};
  // Bad UTF-8 in a string value is replaced, never thrown about.
  return line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

/// True when the file is empty or ends with a newline: a line cut short by a crash would
/// otherwise swallow the first line written after it.
bool endsWithNewline(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary | std::ios::ate);
  if (!in || in.tellg() <= 0) return true;
  in.seekg(-1, std::ios::end);
  return in.get() == '\n';
}

bool writeAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

std::optional<AnalyticsEvent> parseLine(const std::string& text) {
  nlohmann::json line = nlohmann::json::parse(text, nullptr, false);
  if (line.is_discarded() || !line.is_object() || !line.contains("name") || !line["name"].is_string())
    return std::nullopt;
  AnalyticsEvent event;
  event.name = line["name"].get<std::string>();
  if (auto t = line.find("time"); t != line.end() && t->is_number_integer()) event.timeMs = t->get<std::int64_t>();
  if (auto params = line.find("params"); params != line.end() && params->is_object()) {
    for (const auto& [key, value] : params->items()) {
      if (value.is_number_integer()) {
        event.parameters.push_back({key, value.get<std::int64_t>()});
      } else if (value.is_number()) {
        event.parameters.push_back({key, value.get<double>()});
      } else if (value.is_string()) {
        event.parameters.push_back({key, value.get<std::string>()});
      } else {
        return std::nullopt;
      }
    }
  }
  return event;
}

}  // namespace

bool AnalyticsService::initialize(const std::filesystem::path& dataDir) {
  std::lock_guard lock(state().mutex);
  if (state().fd >= 0) {
    tp::warning("analytics is already initialised");
    return true;
  }
  std::filesystem::path file = dataDir / kFileName;
  std::error_code ec;
  if (dataDir.empty()) {
    tp::error("analytics: no data folder given; events will not be kept");
    return false;
  }
  std::filesystem::create_directories(dataDir, ec);
  int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    tp::error("analytics: cannot open " + file.string() + ": " + std::strerror(errno) + "; events will not be kept");
    return false;
  }
  if (!endsWithNewline(file)) writeAll(fd, "\n");
  state().fd = fd;
  state().file = file;
  tp::log("analytics initialised (local): " + file.string());
  return true;
}

void AnalyticsService::shutdown() {
  std::lock_guard lock(state().mutex);
  if (state().fd >= 0) ::close(state().fd);
  state().fd = -1;
  state().file.clear();
}

bool AnalyticsService::initialized() {
  std::lock_guard lock(state().mutex);
  return state().fd >= 0;
}

void AnalyticsService::checkAndFixDependencies(const std::function<void(DependencyStatus)>& done) {
  if (done) done(initialized() ? DependencyStatus::Available : DependencyStatus::Unavailable);
}

void AnalyticsService::logEvent(std::string_view name, const std::vector<EventParameter>& parameters) {
  if (std::string broken = ruleBroken(name, parameters); !broken.empty()) {
    tp::warning("analytics event \"" + tp::os::printable(name) + "\" dropped: " + broken);
    return;
  }
  std::int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
  std::string line = toJsonLine(name, parameters, now);
  std::lock_guard lock(state().mutex);
  if (state().fd < 0) {
    tp::warning("analytics is not initialised: event " + std::string(name) + " dropped");
    return;
  }
  if (!writeAll(state().fd, line)) {
    tp::error("analytics: cannot write to " + state().file.string() + ": " + std::strerror(errno) + "; event " +
              std::string(name) + " lost");
    return;
  }
  tp::log("analytics event " + std::string(name));
}

std::vector<AnalyticsEvent> AnalyticsService::readEvents(const std::filesystem::path& dataDir) {
  std::vector<AnalyticsEvent> events;
  std::ifstream in(dataDir / kFileName);
  int skipped = 0;
  for (std::string text; std::getline(in, text);) {
    if (text.empty()) continue;
    if (std::optional<AnalyticsEvent> event = parseLine(text)) {
      events.push_back(std::move(*event));
    } else {
      ++skipped;
    }
  }
  if (skipped > 0)
    tp::warning("analytics: skipped " + std::to_string(skipped) + " unreadable line(s) in " +
                (dataDir / kFileName).string());
  return events;
}

}  // namespace tp::services
