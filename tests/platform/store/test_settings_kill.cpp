// SPDX-License-Identifier: MIT
// A process killed while it writes loses nothing that a set had already returned for.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>
#include <vector>

#include "platform/core/log.h"
#include "platform/store/settings_store.h"
#include "platform/store/store_test_support.h"

namespace tp {
namespace {

using test::TempDir;

// Step i of the writer: ints, strings, and every tenth step three keys in one transaction.
std::string keyOf(int i) { return "key'" + std::to_string(i) + ";\"ключ\""; }
int intOf(int i) { return i * 7919 - 1'000'000; }
std::string textOf(int i) { return "value " + std::to_string(i) + " 🎮"; }

void writeStep(SettingsStore& store, int i) {
  if (i % 10 == 9) {
    store.transaction([&] {
      store.setInt(keyOf(i) + "/a", intOf(i));
      store.setString(keyOf(i) + "/b", textOf(i));
      store.deleteKey(keyOf(i - 1));
    });
  } else if (i % 2 == 0) {
    store.setInt(keyOf(i), intOf(i));
  } else {
    store.setString(keyOf(i), textOf(i));
  }
}

/// Checks step i as a reader after the writer has died.
void expectStep(SettingsStore& store, int i) {
  if (i % 10 == 9) {
    EXPECT_EQ(store.getInt(keyOf(i) + "/a", 0), intOf(i)) << "step " << i;
    EXPECT_EQ(store.getString(keyOf(i) + "/b", ""), textOf(i)) << "step " << i;
    EXPECT_FALSE(store.hasKey(keyOf(i - 1))) << "step " << i;
  } else if ((i + 1) % 10 == 9) {
    // The next step deletes this key; for the last reported step, that step may or may
    // not have committed before the kill, so there is nothing certain to check.
  } else if (i % 2 == 0) {
    EXPECT_EQ(store.getInt(keyOf(i), 0), intOf(i)) << "step " << i;
  } else {
    EXPECT_EQ(store.getString(keyOf(i), ""), textOf(i)) << "step " << i;
  }
}

/// Forks a writer that runs steps from `first` on and reports each step through a pipe once
/// it has returned; kills it with SIGKILL after `killAfter` reports. Returns the reported steps.
std::vector<int> runAndKill(const std::filesystem::path& file, int first, int killAfter) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    SettingsStore store(file);
    for (int i = first; i < first + 1'000'000; ++i) {
      writeStep(store, i);
      if (write(fds[1], &i, sizeof i) != sizeof i) break;
    }
    _exit(0);
  }
  close(fds[1]);
  std::vector<int> reported;
  int step = 0;
  while (read(fds[0], &step, sizeof step) == sizeof step) {
    reported.push_back(step);
    if (static_cast<int>(reported.size()) == killAfter) kill(pid, SIGKILL);
  }
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer was not killed";
  return reported;
}

TEST(SettingsStoreKill, EverySetThatReturnedBeforeASigkillIsThereAfterwards) {
  TempDir dir;
  const auto file = dir / "settings.db";
  int next = 0;
  // Several rounds on the same file, killed at different points of the write loop.
  for (int killAfter : {150, 401, 777}) {
    std::vector<int> reported = runAndKill(file, next, killAfter);
    ASSERT_GE(static_cast<int>(reported.size()), killAfter);
    for (size_t n = 0; n < reported.size(); ++n) ASSERT_EQ(reported[n], next + static_cast<int>(n));

    ScopedLogCapture log;
    SettingsStore store(file);
    EXPECT_TRUE(log.sink().lines.empty()) << "the killed writer left a store that needs repair";
    for (int i = 0; i <= reported.back(); ++i) expectStep(store, i);
    next = reported.back() + 1;
  }
}

/// A writer saving progress as the game does: the level reached, and with it the cash, in one
/// transaction. It reports each saved level through the pipe once the save has returned.
[[noreturn]] void saveProgressForever(const std::filesystem::path& file, int report) {
  SettingsStore store(file);
  for (int level = store.getInt("Activity", 0) + 1;; ++level) {
    store.transaction([&] {
      store.setInt("Activity", level);
      store.setInt("Cash", level * 100);
    });
    if (write(report, &level, sizeof level) != sizeof level) _exit(1);
  }
}

TEST(SettingsStoreKill, ProgressKilledAtRandomMomentsIsNeverCorruptNorGoesBackwards) {
  constexpr int kKills = 50;
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> lifeMicros(0, 20'000);
  TempDir dir;
  const auto file = dir / "settings.db";
  int saved = 0;  // the highest level a writer reported as saved
  for (int round = 0; round < kKills; ++round) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    if (pid == 0) {
      close(fds[0]);
      saveProgressForever(file, fds[1]);
    }
    close(fds[1]);
    std::this_thread::sleep_for(std::chrono::microseconds(lifeMicros(random)));
    kill(pid, SIGKILL);
    for (int level = 0; read(fds[0], &level, sizeof level) == sizeof level;) saved = std::max(saved, level);
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);

    ScopedLogCapture log;
    SettingsStore store(file);
    for (const LogLine& line : log.sink().lines)  // a store the writer had not created yet is made now
      ASSERT_EQ(line.level, LogLevel::Info) << "round " << round << ": " << line.text;
    const int level = store.getInt("Activity", 0);
    ASSERT_GE(level, saved) << "round " << round << ": progress went backwards";
    ASSERT_EQ(store.getInt("Cash", 0), level * 100) << "round " << round << ": a save was torn";
    saved = level;
  }
}

}  // namespace
}  // namespace tp
