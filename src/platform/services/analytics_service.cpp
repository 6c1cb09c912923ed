// SPDX-License-Identifier: MIT
#include "platform/services/analytics_service.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <map>
#include <optional>

#include "platform/core/log.h"
#include "platform/os/address.h"

namespace tp::services {
namespace {

// Keeps analytics events in a local file, one JSON object per line. initialize() opens the file
// and fills the shared state; logEvent() checks and formats an event, rotates a full file, then
// appends the line; readEvents() parses the lines back. A descriptor of -1 means not initialised,
// shut down, or left without a file by a failed rotation, and events are then dropped until
// initialize() succeeds.
constexpr std::size_t kMaxNameLength = 40;
constexpr std::size_t kMaxParameters = 25;

// One instance serves the whole process, and its other fields are used only while `mutex` is held.
// The state owns `fd`, which shutdown() or a rotation closes.
struct AnalyticsState {
  std::mutex mutex;
  int fd = -1;
  std::filesystem::path file;
  std::uintmax_t maxFileBytes = AnalyticsService::kMaxFileBytes;
  std::uintmax_t size = 0;                  // of the open file
  // std::less<> lets sentCount() search with a string_view without building a string.
  std::map<std::string, int, std::less<>> sent;  // this run's events by name
};

AnalyticsState& state() {
  static AnalyticsState s;
  return s;
}

// Plain ASCII ranges keep the locale out of it: "level_1" passes, "_level" and "1st" do not. The
// empty check must come before front().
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
    // A refused name may hold any bytes, so it goes through printable(); the message below can use
    // the name as it is because it has passed isName().
    if (!isName(p.name)) return "parameter \"" + tp::os::printable(p.name) + "\" has a bad name";
    // JSON has no NaN or infinity: the library would write null, and parseLine() would then refuse
    // the whole event.
    if (const double* d = std::get_if<double>(&p.value); d && !std::isfinite(*d))
      return "parameter \"" + p.name + "\" is not a finite number";
  }
  return {};
}

std::string toJsonLine(std::string_view name, const std::vector<EventParameter>& parameters, std::int64_t timeMs) {
  nlohmann::json params = nlohmann::json::object();
  // When two parameters share a name, the later one wins.
  for (const EventParameter& p : parameters)
    std::visit([&](const auto& v) { params[p.name] = v; }, p.value);
  nlohmann::json line = {{"name", name}, {"params", params}, {"time", timeMs}};
  // Bad UTF-8 in a string value is replaced, never thrown about.
  return line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

/// True when the file is empty or ends with a newline: a line cut short by a crash would
/// otherwise swallow the first line written after it.
bool endsWithNewline(const std::filesystem::path& file) {
  // Opened at the end, so tellg() gives the size. A separate stream is needed because the event
  // descriptor is write-only.
  std::ifstream in(file, std::ios::binary | std::ios::ate);
  if (!in || in.tellg() <= 0) return true;
  in.seekg(-1, std::ios::end);
  return in.get() == '\n';
}

bool writeAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    // write() may take only part of the text, so the loop goes on from where it stopped. An
    // interrupted call is retried, while a result of 0 counts as failure rather than looping
    // forever.
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

std::optional<AnalyticsEvent> parseLine(const std::string& text) {
  // The false turns exceptions off; malformed text gives a discarded value instead.
  nlohmann::json line = nlohmann::json::parse(text, nullptr, false);
  if (line.is_discarded() || !line.is_object() || !line.contains("name") || !line["name"].is_string())
    return std::nullopt;
  AnalyticsEvent event;
  event.name = line["name"].get<std::string>();
  if (auto t = line.find("time"); t != line.end() && t->is_number_integer()) event.timeMs = t->get<std::int64_t>();
  if (auto params = line.find("params"); params != line.end() && params->is_object()) {
    for (const auto& [key, value] : params->items()) {
      // Tested first because is_number() is true for integers too. A double 3 is written as 3.0,
      // so it comes back as a double.
      if (value.is_number_integer()) {
        event.parameters.push_back({key, value.get<std::int64_t>()});
      } else if (value.is_number()) {
        event.parameters.push_back({key, value.get<double>()});
      } else if (value.is_string()) {
        event.parameters.push_back({key, value.get<std::string>()});
      } else {
        // A boolean, null, array or object refuses the whole event, not just the parameter.
        return std::nullopt;
      }
    }
  }
  return event;
}

}  // namespace

namespace {

/// The previous event file, kept when the current one is rotated.
std::filesystem::path previousFile(const std::filesystem::path& file) {
  std::filesystem::path p = file;
  // Appends to the file name itself: "a.txt" becomes "a.txt.1".
  p += ".1";
  return p;
}

/// Opens the event file for appending without following a link and without blocking on a
/// pipe; anything but a regular file is refused. Returns the descriptor, or -1 with `why` set.
int openEventFile(const std::filesystem::path& file, std::string& why) {
  int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
  if (fd < 0) {
    // ELOOP comes from O_NOFOLLOW meeting a link, ENXIO from O_NONBLOCK meeting a pipe that nobody
    // reads.
    why = errno == ELOOP ? "it is a symbolic link, which is never followed"
          : errno == ENXIO ? "it is not a regular file"
                           : std::strerror(errno);
    return -1;
  }
  struct stat info {};
  // A pipe with a reader opens without error, so the type is checked too, on the descriptor rather
  // than the path, so that the file tested is the file written.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    why = "it is not a regular file";
    return -1;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

std::uintmax_t sizeOf(int fd) {
  struct stat info {};
  return ::fstat(fd, &info) == 0 ? static_cast<std::uintmax_t>(info.st_size) : 0;
}

/// Starts a new event file once the next line would take the current one past its limit;
/// the current one becomes the previous file, replacing the one before.
void rotateIfFull(AnalyticsState& s, std::size_t lineBytes) {
  // With a limit of 1000 and 950 bytes used, a 50-byte line still fits and a 51-byte one rotates.
  // An empty file is never rotated, so a line longer than the limit is still written.
  if (s.size == 0 || s.size + lineBytes <= s.maxFileBytes) return;
  std::error_code ec;
  std::filesystem::rename(s.file, previousFile(s.file), ec);
  if (ec) {
    tp::error("analytics: cannot rotate " + s.file.string() + ": " + ec.message());
    // The descriptor still points at the current file, so events go on being appended past the
    // limit and the next one tries again.
    return;
  }
  std::string why;
  // The old descriptor stays open across the rename and is closed only once the outcome of this
  // open is known.
  int fd = openEventFile(s.file, why);
  if (fd < 0) {
    tp::error("analytics: cannot start a new " + s.file.string() + ": " + why + "; events will not be kept");
    ::close(s.fd);
    s.fd = -1;
    return;
  }
  ::close(s.fd);
  s.fd = fd;
  s.size = 0;
}

}  // namespace

bool AnalyticsService::initialize(const std::filesystem::path& dataDir, std::uintmax_t maxFileBytes) {
  std::lock_guard lock(state().mutex);
  // The first folder and limit stay in force; the arguments of a repeated call are ignored.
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
  if (ec) {
    tp::error("analytics: cannot create the folder " + dataDir.string() + ": " + ec.message() +
              "; events will not be kept");
    return false;
  }
  std::string why;
  int fd = openEventFile(file, why);
  if (fd < 0) {
    tp::error("analytics: cannot open " + file.string() + ": " + why + "; events will not be kept");
    return false;
  }
  // Ends a line that was cut short, so that readEvents() skips that one alone.
  if (!endsWithNewline(file)) writeAll(fd, "\n");
  state().fd = fd;
  state().file = file;
  state().maxFileBytes = maxFileBytes;
  // Measured after the newline above so that it is counted, and so are events from earlier runs.
  state().size = sizeOf(fd);
  // Counts start again here, not in shutdown(), so they can still be read after it.
  state().sent.clear();
  tp::log("analytics initialised (local): " + file.string());
  return true;
}

int AnalyticsService::sentCount(std::string_view name) {
  std::lock_guard lock(state().mutex);
  auto it = state().sent.find(name);
  return it == state().sent.end() ? 0 : it->second;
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
  // `done` runs before this returns. initialized() has released the lock by then, so the callback
  // may call the service.
  if (done) done(initialized() ? DependencyStatus::Available : DependencyStatus::Unavailable);
}

void AnalyticsService::logEvent(std::string_view name, const std::vector<EventParameter>& parameters) {
  // Checking and formatting need no shared state, so both are done before the lock is taken.
  if (std::string broken = ruleBroken(name, parameters); !broken.empty()) {
    tp::warning("analytics event \"" + tp::os::printable(name) + "\" dropped: " + broken);
    return;
  }
  std::int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
  std::string line = toJsonLine(name, parameters, now);
  // Held through rotation, write and counting, so lines from different threads do not mix and
  // `size` keeps up with the file.
  std::lock_guard lock(state().mutex);
  if (state().fd < 0) {
    tp::warning("analytics is not initialised: event " + std::string(name) + " dropped");
    return;
  }
  rotateIfFull(state(), line.size());
  // A failed rotation has closed the file and already logged why.
  if (state().fd < 0) return;
  if (!writeAll(state().fd, line)) {
    tp::error("analytics: cannot write to " + state().file.string() + ": " + std::strerror(errno) + "; event " +
              std::string(name) + " lost");
    return;
  }
  // Reached only when the whole line was written, so sentCount() leaves out dropped and lost
  // events.
  state().size += line.size();
  ++state().sent[std::string(name)];
  tp::log("analytics event " + std::string(name));
}

// Works from the files alone, so it needs no initialize().
std::vector<AnalyticsEvent> AnalyticsService::readEvents(const std::filesystem::path& dataDir) {
  std::vector<AnalyticsEvent> events;
  const std::filesystem::path file = dataDir / kFileName;
  // The previous file comes first to give the events in the order written; one that does not exist
  // simply yields no lines.
  for (const std::filesystem::path& part : {previousFile(file), file}) {
    std::ifstream in(part);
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
      tp::warning("analytics: skipped " + std::to_string(skipped) + " unreadable line(s) in " + part.string());
  }
  return events;
}

}  // namespace tp::services
