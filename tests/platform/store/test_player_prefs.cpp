// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>

#include "platform/core/log.h"
#include "platform/store/data_dir.h"
#include "platform/store/player_prefs.h"
#include "platform/store/store_test_support.h"

namespace tp {
namespace {

namespace fs = std::filesystem;
using test::entriesEndingWith;
using test::ScopedEnv;
using test::TempDir;
using test::writeBytes;

// Checks the static preferences interface over one current store, which lives in memory or in a
// settings file. Since that store is shared by the whole process, the fixture replaces it with an
// empty in-memory one before and after each test. File stores are opened either at once or ahead
// on a worker, and the parameterised tests run the same checks both ways.
class PlayerPrefsTest : public ::testing::Test {
 protected:
  void SetUp() override { PlayerPrefs::useInMemory(); }
  void TearDown() override { PlayerPrefs::useInMemory(); }  // never leave a file store current
};

// Runs in a fresh copy of the test program (a death-test child re-executed with only this
// test), so nothing opened by an earlier test is current.
TEST(PlayerPrefsStartup, BeforeAnyOpenValuesLiveInMemoryAndNoFileIsTouched) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  TempDir home;
  EXPECT_EXIT(
      {
        ScopedEnv h("HOME", home.path().string());
        ScopedEnv x("XDG_DATA_HOME", (home / "xdg").string());
        PlayerPrefs::SetInt("Activity", 4);
        PlayerPrefs::SetString("CurrentEnv", "night");
        bool ok = PlayerPrefs::inMemory() && PlayerPrefs::file().empty() &&
                  PlayerPrefs::GetInt("Activity") == 4 &&
                  PlayerPrefs::GetString("CurrentEnv") == "night" && fs::is_empty(home.path());
        std::exit(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(PlayerPrefsTest, TheStaticsReadAndWriteTheCurrentStore) {
  // Missing keys give 0, the caller's default, or an empty string, and reading them must not
  // create them.
  EXPECT_EQ(PlayerPrefs::GetInt("Activity"), 0);
  EXPECT_EQ(PlayerPrefs::GetInt("Cash", 1000), 1000);
  EXPECT_EQ(PlayerPrefs::GetString("ModePref"), "");
  PlayerPrefs::SetInt("Activity", 3);
  PlayerPrefs::SetString("ModePref", "story");
  EXPECT_TRUE(PlayerPrefs::HasKey("Activity"));
  EXPECT_EQ(PlayerPrefs::GetInt("Activity"), 3);
  EXPECT_EQ(PlayerPrefs::GetString("ModePref"), "story");
  // A type mismatch behaves like a missing key: the caller's default comes back, not "3".
  EXPECT_EQ(PlayerPrefs::GetString("Activity", "-"), "-");  // an int read as a string
  PlayerPrefs::DeleteKey("Activity");
  EXPECT_FALSE(PlayerPrefs::HasKey("Activity"));
}

/// Opening at once or ahead, on a worker: the same store, values and lines either way.
struct OpenWay {
  const char* label;
  void (*open)(const fs::path& dataDir);
};

// Takes the parameter through WithParamInterface because TestWithParam would bring in a second
// Test base beside the one from PlayerPrefsTest.
class PlayerPrefsOpen : public PlayerPrefsTest, public ::testing::WithParamInterface<OpenWay> {
 protected:
  static void open(const fs::path& dataDir) { GetParam().open(dataDir); }
};

TEST_P(PlayerPrefsOpen, CreatesTheDataFolderAndValuesSurviveAReopen) {
  TempDir dir;
  const fs::path data = dir / "nested" / "trespass";
  open(data);
  // For a store opened ahead this is the first use, so the call has to take over the worker's
  // result before it can answer.
  EXPECT_FALSE(PlayerPrefs::inMemory());
  EXPECT_EQ(PlayerPrefs::file(), settingsFile(data));
  PlayerPrefs::SetInt("UnlockedLevel", 5);
  PlayerPrefs::SetString("CurrentEnv", "day");
  EXPECT_TRUE(fs::is_regular_file(data / "settings.db"));

  // Switching to memory drops the file store, so the values read after the next open can only come
  // from disk.
  PlayerPrefs::useInMemory();
  EXPECT_FALSE(PlayerPrefs::HasKey("UnlockedLevel"));  // a fresh in-memory store is empty

  open(data);
  EXPECT_EQ(PlayerPrefs::GetInt("UnlockedLevel"), 5);
  EXPECT_EQ(PlayerPrefs::GetString("CurrentEnv"), "day");
}

TEST_P(PlayerPrefsOpen, ACorruptSettingsFileStartsTheGameFromDefaults) {
  TempDir dir;
  // Written before the open, so the store meets a file that exists but is not a database.
  writeBytes(dir / "settings.db", "this is not a settings database");
  ScopedLogCapture log;
  open(dir.path());
  EXPECT_FALSE(PlayerPrefs::inMemory());
  EXPECT_EQ(PlayerPrefs::GetInt("Cash", 1000), 1000);
  EXPECT_EQ(log.sink().lines.size(), 1u);
  // The unreadable file is set aside under a name ending in .bad, not deleted, and a fresh store
  // takes its place.
  EXPECT_EQ(entriesEndingWith(dir.path(), ".bad").size(), 1u);
}

TEST_P(PlayerPrefsOpen, ADataFolderThatCannotBeCreatedGivesAnInMemoryStoreAndOneLine) {
  TempDir dir;
  // A plain file where a parent folder is needed makes creation fail even for root, which
  // permission bits alone would not.
  writeBytes(dir / "occupied", "a file, not a folder");
  ScopedLogCapture log;
  open(dir / "occupied" / "trespass");
  EXPECT_TRUE(PlayerPrefs::inMemory());
  PlayerPrefs::SetInt("Activity", 2);
  EXPECT_EQ(PlayerPrefs::GetInt("Activity"), 2);
  // The set and get above add no lines of their own: the failure is reported once, not on each
  // write.
  ASSERT_EQ(log.sink().lines.size(), 1u);
  EXPECT_EQ(log.sink().lines[0].level, LogLevel::Error);
  EXPECT_TRUE(log.contains("will not be saved"));
}

INSTANTIATE_TEST_SUITE_P(Ways, PlayerPrefsOpen,
                         ::testing::Values(OpenWay{"AtOnce", PlayerPrefs::open}, OpenWay{"Ahead", PlayerPrefs::openAhead}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(PlayerPrefsTest, AStoreOpenedAheadWritesItsLinesWhenFirstUsedAndIsReadyOnceAwaited) {
  TempDir dir;
  ScopedLogCapture log;
  PlayerPrefs::openAhead(dir.path());
  // Polls for up to 200 times 5 ms, one second, watching the file system only. Any PlayerPrefs
  // call here would count as first use and release the held-back lines.
  for (int i = 0; i < 200 && !fs::exists(dir / "settings.db"); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_FALSE(log.contains("settings: created")) << "held back until the store is used";
  // First use: the store opened ahead becomes current, its log lines come out, and then the value
  // is written.
  PlayerPrefs::SetInt("Activity", 6);
  EXPECT_EQ(log.count("settings: created"), 1);
  EXPECT_EQ(PlayerPrefs::file(), settingsFile(dir.path()));

  // Opened ahead again and awaited: the folder can go, nothing works on it afterwards.
  PlayerPrefs::openAhead(dir.path());
  PlayerPrefs::awaitOpen();
  EXPECT_EQ(PlayerPrefs::GetInt("Activity"), 6);
  // Lets go of the file store before its folder is deleted.
  PlayerPrefs::useInMemory();
  EXPECT_NO_THROW(fs::remove_all(dir.path()));
}

TEST_F(PlayerPrefsTest, AStoreOpenedAheadIsTakenBeforeTheNextOneSoItsLinesComeFirst) {
  TempDir dir;
  ScopedLogCapture log;
  PlayerPrefs::openAhead(dir / "a");
  // Nothing has used store a yet, so open has to finish and take it first; otherwise its line
  // could come after b's or be lost.
  PlayerPrefs::open(dir / "b");
  ASSERT_EQ(log.sink().lines.size(), 2u);
  EXPECT_NE(log.sink().lines[0].text.find("/a/"), std::string::npos) << log.sink().lines[0].text;
  EXPECT_NE(log.sink().lines[1].text.find("/b/"), std::string::npos) << log.sink().lines[1].text;
  EXPECT_EQ(PlayerPrefs::file(), settingsFile(dir / "b"));
}

TEST_F(PlayerPrefsTest, ATransactionCommitsAllItsWritesOrNone) {
  EXPECT_TRUE(PlayerPrefs::transaction([] {
    PlayerPrefs::SetInt("Activity", 4);
    PlayerPrefs::SetInt("UnlockedLevel", 4);
  }));
  EXPECT_EQ(PlayerPrefs::GetInt("UnlockedLevel"), 4);

  // The exception passes through transaction to the caller, and the write of 5 is rolled back to
  // the 4 committed above.
  EXPECT_THROW(PlayerPrefs::transaction([] {
                 PlayerPrefs::SetInt("Activity", 5);
                 throw std::runtime_error("abort");
               }),
               std::runtime_error);
  EXPECT_EQ(PlayerPrefs::GetInt("Activity"), 4);
}

TEST_F(PlayerPrefsTest, TheStoreIsNotReplacedInsideATransaction) {
  TempDir dir;
  ScopedLogCapture log;
  PlayerPrefs::transaction([&] {
    PlayerPrefs::SetInt("Activity", 1);
    PlayerPrefs::open(dir.path());  // would destroy the store under the running transaction
    PlayerPrefs::SetInt("UnlockedLevel", 1);
  });
  // The refused open leaves one error line and the in-memory store in place, so the writes before
  // and after it land in the same transaction.
  EXPECT_TRUE(PlayerPrefs::inMemory());
  EXPECT_EQ(PlayerPrefs::GetInt("Activity"), 1);
  EXPECT_EQ(PlayerPrefs::GetInt("UnlockedLevel"), 1);
  EXPECT_EQ(log.errorCount(), 1);
}

}  // namespace
}  // namespace tp
