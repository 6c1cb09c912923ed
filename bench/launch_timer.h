// SPDX-License-Identifier: MIT
// Launching the bench program again to time a run from the launch: the program
// loading, the services starting, whatever the run does before its first frame.
#pragma once
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

extern char** environ;

namespace bench {

/// Wall-clock nanoseconds, comparable across processes.
inline double nowNs() {
  timespec t{};
  clock_gettime(CLOCK_REALTIME, &t);
  return static_cast<double>(t.tv_sec) * 1e9 + static_cast<double>(t.tv_nsec);
}

/// What a launched copy printed, how it ended and what it used.
struct Launch {
  std::string output;
  bool ok = false;  // exited with 0
  rusage usage{};
};

/// Runs this program again with `launchVar` set to the time of the launch (see
/// msSinceLaunch) and the rest of the environment as it is, and waits for it.
inline Launch launchSelf(const char* launchVar) {
  Launch r;
  int out[2];
  if (pipe(out) != 0) std::exit(2);
  char launch[64];
  std::snprintf(launch, sizeof launch, "%.0f", nowNs());
  setenv(launchVar, launch, 1);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  char self[] = "/proc/self/exe";
  char* argv[] = {self, nullptr};
  pid_t pid = 0;
  if (posix_spawn(&pid, self, &actions, nullptr, argv, environ) != 0) std::exit(2);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  char buf[512];
  for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) r.output.append(buf, static_cast<std::size_t>(n));
  close(out[0]);
  int status = 0;
  wait4(pid, &status, 0, &r.usage);
  unsetenv(launchVar);
  r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return r;
}

/// In a launched copy: milliseconds since its launch, or -1 when it was not launched.
inline double msSinceLaunch(const char* launchVar) {
  const char* launch = std::getenv(launchVar);
  return launch ? (nowNs() - std::strtod(launch, nullptr)) / 1e6 : -1;
}

}  // namespace bench
