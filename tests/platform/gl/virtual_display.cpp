// SPDX-License-Identifier: MIT
#include "platform/gl/virtual_display.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace tp::testing {
namespace {

// Finds an Xvfb executable on PATH, starts it as a child process and points this process's DISPLAY
// at it, so that GL code run later draws there. The work is done in the constructor of a
// function-local static Server: the first ensure() pays for the start, and later calls read the
// stored result. The static's destructor ends the child when the program exits.
std::string findXvfb() {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "/usr/bin:/bin");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    std::filesystem::path candidate = std::filesystem::path(dir) / "Xvfb";
    if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
  }
  return {};
}

struct Server {
  pid_t pid = -1;
  std::string display;
  std::string failure;
  bool installed = true;

  Server() {
    std::string binary = findXvfb();
    if (binary.empty()) {
      failure = "Xvfb is not installed (package xvfb)";
      installed = false;
      return;
    }
    int fds[2];
    if (::pipe(fds) != 0) {
      failure = "no pipe for Xvfb";
      return;
    }
    pid = ::fork();
    if (pid == 0) {
      ::close(fds[0]);
      std::string fd = std::to_string(fds[1]);
      ::execl(binary.c_str(), "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x720x24", "-nolisten", "tcp",
              "-noreset", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(fds[1]);
    // Xvfb picks a free display number and writes it once it accepts clients.
    std::string number;
    // Waits up to 10 seconds for each byte. A child that exits early, for example with 127 after a
    // failed exec, closes its end of the pipe, so read returns 0 and number stays empty. This
    // works because the parent has closed its own copy of the write end.
    pollfd p{fds[0], POLLIN, 0};
    while (::poll(&p, 1, 10000) > 0) {
      char c;
      if (::read(fds[0], &c, 1) != 1 || c == '\n') break;
      number += c;
    }
    ::close(fds[0]);
    if (number.empty()) {
      failure = "Xvfb did not start";
      stop();
      return;
    }
    display = ":" + number;
    ::setenv("DISPLAY", display.c_str(), 1);
    ::setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  }

  void stop() {
    if (pid > 0) {
      ::kill(pid, SIGTERM);
      ::waitpid(pid, nullptr, 0);
      // Makes a second stop() do nothing: after a failed start the constructor has called it
      // already, and the destructor calls it again.
      pid = -1;
    }
  }

  ~Server() { stop(); }
};

}  // namespace

VirtualDisplay::Status VirtualDisplay::ensure(std::string& why) {
  static Server server;
  if (!server.display.empty()) return Status::Ready;
  why = server.failure;
  return server.installed ? Status::Failed : Status::NotInstalled;
}

}  // namespace tp::testing
