// SPDX-License-Identifier: MIT
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tp::os {

/// Starts the program that shows an address outside the app. Receives an argument vector
/// (argv[0] is the program); it is never given to a shell.
class Launcher {
 public:
  virtual ~Launcher() = default;
  /// Returns an empty string when the program was started, else why it was not.
  virtual std::string launch(const std::vector<std::string>& argv) = 0;
};

/// Spawns the program found on PATH with posix_spawnp, stdin from /dev/null, and reaps it
/// on a small waiting thread so that no zombie is left. The windowed game installs it.
class SpawnLauncher : public Launcher {
 public:
  std::string launch(const std::vector<std::string>& argv) override;
};

/// Keeps every argument vector it receives and starts nothing (tests, sim).
class RecordingLauncher : public Launcher {
 public:
  std::string launch(const std::vector<std::string>& argv) override {
    calls.push_back(argv);
    return failure;
  }
  std::vector<std::vector<std::string>> calls;
  std::string failure;  ///< what launch() reports: empty for success
};

/// The program that opens addresses on this desktop.
inline constexpr std::string_view kOpenerProgram = "xdg-open";

/// Opens `address` outside the app when checkAddress() accepts it, by calling the current
/// launcher with {kOpenerProgram, address}. A refused address or a failed launch gives one
/// log line and nothing else. Returns whether the launcher was called and reported success.
bool openAddress(std::string_view address);

/// Installs the launcher openAddress() uses and returns the previous one. Until the windowed
/// game installs a SpawnLauncher, the launcher is a RecordingLauncher, so that tests and sim
/// runs never start a browser. Passing null installs a fresh RecordingLauncher.
std::shared_ptr<Launcher> setLauncher(std::shared_ptr<Launcher> launcher);
std::shared_ptr<Launcher> currentLauncher();

/// Installs a launcher for its own lifetime and restores the previous one after (tests).
class ScopedLauncher {
 public:
  explicit ScopedLauncher(std::shared_ptr<Launcher> launcher) : previous_(setLauncher(std::move(launcher))) {}
  ~ScopedLauncher() { setLauncher(std::move(previous_)); }
  ScopedLauncher(const ScopedLauncher&) = delete;
  ScopedLauncher& operator=(const ScopedLauncher&) = delete;

 private:
  std::shared_ptr<Launcher> previous_;
};

}  // namespace tp::os
