// SPDX-License-Identifier: MIT
#include "platform/os/launcher.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <thread>

#include "platform/core/log.h"
#include "platform/os/address.h"

// Opens addresses in an outside program through a replaceable launcher. openAddress checks the
// address, takes the current launcher and passes it an argument vector; SpawnLauncher turns that
// into a child process. The launcher is shared by all threads and guarded by one mutex, held only
// while the pointer is copied or swapped, not during a launch.
extern char** environ;

namespace tp::os {
namespace {

struct LauncherState {
  std::mutex mutex;
  std::shared_ptr<Launcher> launcher = std::make_shared<RecordingLauncher>();
};

LauncherState& state() {
  static LauncherState s;
  return s;
}

/// posix_spawn attributes and file actions, released on every path out.
struct SpawnSetup {
  posix_spawnattr_t attr;
  posix_spawn_file_actions_t actions;
  SpawnSetup() {
    posix_spawnattr_init(&attr);
    posix_spawn_file_actions_init(&actions);
  }
  ~SpawnSetup() {
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
  }
};

}  // namespace

std::string SpawnLauncher::launch(const std::vector<std::string>& argv) {
  if (argv.empty()) return "no program given";
  SpawnSetup setup;
  // The child starts with default signal handling and an empty mask, in its own process
  // group (a Ctrl-C meant for the game does not reach the browser), reading nothing.
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGTERM);
  posix_spawnattr_setsigmask(&setup.attr, &none);
  // Signals ignored by the parent would stay ignored in the child across exec, so these are reset
  // explicitly.
  posix_spawnattr_setsigdefault(&setup.attr, &defaults);
  posix_spawnattr_setpgroup(&setup.attr, 0);
  // Without these flags posix_spawn ignores the mask, defaults and group set above.
  posix_spawnattr_setflags(&setup.attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
  posix_spawn_file_actions_addopen(&setup.actions, 0, "/dev/null", O_RDONLY, 0);

  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  // The pointers borrow from argv, which outlives the spawn call; the cast only satisfies the C
  // signature.
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  pid_t pid = 0;
  int rc = posix_spawnp(&pid, args[0], &setup.actions, &setup.attr, args.data(), environ);
  // posix_spawnp returns its error code rather than setting errno.
  if (rc != 0) return "could not start " + argv[0] + ": " + std::strerror(rc);
  // The pid is captured by value because the detached thread outlives this call. The exit status
  // is dropped, so success means only that the program started.
  std::thread([pid] {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return {};
}

bool openAddress(std::string_view address) {
  AddressCheck check = checkAddress(address);
  if (!check.accepted()) {
    tp::warning("open address refused (" + check.refusal + "): \"" + printable(address) + "\"");
    return false;
  }
  // Holding a shared_ptr keeps this launcher alive even if setLauncher replaces it during the
  // launch.
  std::shared_ptr<Launcher> launcher = currentLauncher();
  std::string failure = launcher->launch({std::string(kOpenerProgram), std::string(address)});
  if (!failure.empty()) {
    tp::warning("open address failed (" + failure + "): \"" + printable(address) + "\"");
    return false;
  }
  tp::log("open address: " + std::string(address));
  return true;
}

std::shared_ptr<Launcher> setLauncher(std::shared_ptr<Launcher> launcher) {
  if (!launcher) launcher = std::make_shared<RecordingLauncher>();
  std::lock_guard lock(state().mutex);
  // The parameter now holds the previous launcher, so returning it never destroys it under the
  // lock.
  std::swap(state().launcher, launcher);
  return launcher;
}

std::shared_ptr<Launcher> currentLauncher() {
  std::lock_guard lock(state().mutex);
  return state().launcher;
}

}  // namespace tp::os
