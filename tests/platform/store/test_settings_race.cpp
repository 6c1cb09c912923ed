// SPDX-License-Identifier: MIT
// Copies of the game started at once on a fresh data folder all keep their progress.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

#include "platform/core/log.h"
#include "platform/store/settings_store.h"
#include "platform/store/store_test_support.h"

namespace tp {
namespace {

namespace fs = std::filesystem;
using test::entriesEndingWith;
using test::TempDir;

constexpr int kCopies = 6;
constexpr int kRounds = 15;

/// Starts `kCopies` processes that open `file` at the same moment (they wait on one pipe)
/// and each store their own key; returns how many exited saying their store was on disk.
int raceOnFreshFile(const fs::path& file) {
  int go[2];
  if (pipe(go) != 0) return -1;
  std::vector<pid_t> children;
  for (int i = 0; i < kCopies; ++i) {
    pid_t pid = fork();
    if (pid == 0) {
      close(go[1]);
      char byte;
      if (read(go[0], &byte, 1) != 0) _exit(3);  // end of file: everyone starts
      SettingsStore store(file);
      store.setInt("copy" + std::to_string(i), i + 1);
      _exit(store.inMemory() ? 1 : 0);
    }
    children.push_back(pid);
  }
  close(go[0]);
  close(go[1]);
  int onDisk = 0;
  for (pid_t pid : children) {
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) ++onDisk;
  }
  return onDisk;
}

TEST(SettingsStoreRace, CopiesOpeningAFreshStoreAtOnceNeverMoveItAsideAndAllKeepTheirValues) {
  for (int round = 0; round < kRounds; ++round) {
    TempDir dir;
    const fs::path file = dir / "settings.db";
    ASSERT_EQ(raceOnFreshFile(file), kCopies) << "round " << round << ": a copy fell back to memory";
    EXPECT_TRUE(entriesEndingWith(dir.path(), ".bad").empty()) << "round " << round;

    ScopedLogCapture log;
    SettingsStore store(file);
    EXPECT_TRUE(log.sink().lines.empty()) << "round " << round << ": " << log.sink().lines[0].text;
    for (int i = 0; i < kCopies; ++i)
      EXPECT_EQ(store.getInt("copy" + std::to_string(i)), i + 1) << "round " << round << ", copy " << i;
  }
}

}  // namespace
}  // namespace tp
