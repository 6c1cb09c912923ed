// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tp::services {

using EventValue = std::variant<std::int64_t, double, std::string>;

struct EventParameter {
  std::string name;
  EventValue value;
  bool operator==(const EventParameter&) const = default;
};

struct AnalyticsEvent {
  std::string name;
  std::vector<EventParameter> parameters;
  std::int64_t timeMs = 0;  ///< wall-clock time of logging, milliseconds since 1970
};

enum class DependencyStatus { Available, Unavailable };

/// The local analytics service. Nothing goes over the network: each event is appended as one
/// JSON line, {"name":..., "params":{...}, "time":<ms>}, to "<dataDir>/analytics.jsonl" and
/// written through at once, so events survive a restart (and a crash of the game). When the
/// next line would take the file past its size limit, the file becomes "analytics.jsonl.1"
/// (replacing the one before) and a new file starts: the events kept never pass twice the limit.
/// The file is never opened through a symbolic link, and anything but a regular file is refused.
///
/// Names follow the usual analytics rules: 1 to 40 characters, letters, digits and '_',
/// starting with a letter; the same for parameter names, at most 25 parameters, numbers
/// finite. An event that breaks a rule is dropped with one warning. Before initialize()
/// (and after shutdown()) logEvent logs one line and drops the event.
class AnalyticsService {
 public:
  AnalyticsService() = delete;

  static constexpr std::string_view kFileName = "analytics.jsonl";
  static constexpr std::uintmax_t kMaxFileBytes = 1024 * 1024;

  /// Opens (creating the folder and the file) the event file of `dataDir` for appending.
  /// Returns false, with one error line, when it cannot; the service then stays off.
  static bool initialize(const std::filesystem::path& dataDir, std::uintmax_t maxFileBytes = kMaxFileBytes);
  static void shutdown();
  static bool initialized();

  /// Reports whether the service can be used, through `done` (called at once).
  static void checkAndFixDependencies(const std::function<void(DependencyStatus)>& done);

  /// Records one event.
  static void logEvent(std::string_view name, const std::vector<EventParameter>& parameters = {});

  /// How many events of this name were written since initialize().
  static int sentCount(std::string_view name);

  /// Every event in the event files (previous and current) of `dataDir`, oldest first. Lines that do not parse (a
  /// line cut short by a crash) are skipped with one warning for the file.
  static std::vector<AnalyticsEvent> readEvents(const std::filesystem::path& dataDir);
};

}  // namespace tp::services
