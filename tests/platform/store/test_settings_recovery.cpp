// SPDX-License-Identifier: MIT
// Opening a store never stops the game: what happens for missing, broken and unusable files.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <optional>
#include <set>

#include "platform/core/log.h"
#include "platform/store/settings_store.h"
#include "platform/store/store_test_support.h"

namespace tp {
namespace {

namespace fs = std::filesystem;
using test::entriesEndingWith;
using test::readBytes;
using test::ScopedFilePermissions;
using test::TempDir;
using test::writeBytes;

/// A good store holding progress, as an earlier run left it.
void writeGoodStore(const fs::path& file, int keys = 1) {
  // The store is closed when this function returns, so callers find a settled file and can damage
  // or replace it.
  SettingsStore store(file);
  store.setInt("Activity", 7);
  // The loop starts at 1 because "Activity" counts as the first key. With keys = 1 no filler is
  // written, and with 300 the fillers run from filler1 to filler299.
  for (int i = 1; i < keys; ++i)
    store.setString("filler" + std::to_string(i), std::string(40, 'f'));
}

// Builds a database behind the store's back. sqlite3_open creates the file if it is missing, and
// sqlite3_exec runs several statements split by semicolons. The ASSERT macros return from the
// enclosing function, so this has to return void, and a failure here ends only this helper, not
// the test that called it.
void runSql(const fs::path& file, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

// One way to spoil the store path. `make` gets a path in a new temporary folder where nothing
// exists yet, and leaves something there that must be rejected.
struct BadStoreCase {
  const char* name;
  std::function<void(const fs::path&)> make;
  bool needsPermissionBits = false;  // root must give up its override for this case
};

// GoogleTest finds this by argument-dependent lookup and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const BadStoreCase& c, std::ostream* os) { *os << c.name; }

const BadStoreCase kBadStores[] = {
    {"garbage_bytes",
     [](const fs::path& f) {
       // The bytes start 0, 138, 25, since 7919 % 251 is 138 and 276 % 251 is 25. An SQLite file
       // begins with the text "SQLite format 3", so this one fails at its very first byte.
       std::string junk;
       for (int i = 0; i < 4096; ++i) junk += static_cast<char>((i * 7919) % 251);
       writeBytes(f, junk);
     }},
    {"text_file", [](const fs::path& f) { writeBytes(f, "Activity=3\nCash=1000\n"); }},
    {"directory",
     [](const fs::path& f) {
       // The note makes the folder non-empty, so it cannot simply be removed as an empty directory
       // to make room for the store.
       fs::create_directories(f);
       writeBytes(f / "note.txt", "not a store");
     }},
    {"settings_table_of_another_shape",
     [](const fs::path& f) {
       // This is a sound SQLite database that even has a table called settings. Only its columns
       // show that it is no store, so a check that stops at the table's name would accept it.
       runSql(f,
              "CREATE TABLE settings(name TEXT, number INTEGER);"
              "INSERT INTO settings VALUES('Activity', 7);");
     }},
    {"settings_table_without_unique_keys",
     [](const fs::path& f) {
       // Nothing in this table stops two rows from having the same key, so a value could no longer
       // be replaced or looked up unambiguously. The file has to be rejected although a row for
       // "Activity" is there.
       runSql(f,
              "CREATE TABLE settings(key TEXT, type TEXT, value);"
              "INSERT INTO settings VALUES('Activity', 'int', 7);");
     }},
    {"another_programs_database",
     [](const fs::path& f) { runSql(f, "CREATE TABLE scores(player TEXT, points INTEGER);"); }},
    {"damaged_pages",
     [](const fs::path& f) {
       writeGoodStore(f, 300);  // several pages; closing checkpoints the log into the file
       std::string bytes = readBytes(f);
       // Guards the loop below, which writes up to offset 12287 and would run past the end of a
       // shorter file.
       ASSERT_GT(bytes.size(), 3 * 4096u);
       // The first 4096 bytes stay intact, including SQLite's header. The file therefore still
       // looks like a database at first glance, and the damage shows only when later content is
       // read.
       for (size_t i = 4096; i < 3 * 4096; ++i) bytes[i] = static_cast<char>(0xA5);
       writeBytes(f, bytes);
     }},
};

class SettingsStoreBadFile : public ::testing::TestWithParam<BadStoreCase> {};

// Each bad file is made, opened through a store, then compared with what was put aside, and
// finally the replacement store is reopened. The inner block closes the first store before the
// files are examined.
TEST_P(SettingsStoreBadFile, StartsFromDefaultsKeepsTheFileAsideAndLogsOneLine) {
  const BadStoreCase& c = GetParam();
  TempDir dir;
  const fs::path file = dir / "settings.db";
  c.make(file);
  // Both facts are taken before the store opens, because afterwards the same path holds the fresh
  // store. A directory has no bytes to read, so `original` stays empty and is not compared.
  const bool wasDirectory = fs::is_directory(file);
  const std::string original = wasDirectory ? "" : readBytes(file);

  // Capturing starts after `make`, since damaged_pages itself creates a store and creating one
  // logs an info line that would spoil the count of one.
  ScopedLogCapture log;
  {
    std::optional<ScopedFilePermissions> permissions;
    if (c.needsPermissionBits) {
      permissions.emplace();
      if (!permissions->works()) GTEST_SKIP() << "cannot make permission bits apply to root";
    }
    SettingsStore store(file);
    EXPECT_FALSE(store.inMemory());
    // Some of the bad files do mention "Activity", with 3 or 7. None of that may leak into the new
    // store, and the 2 set below differs from both.
    EXPECT_FALSE(store.hasKey("Activity"));
    EXPECT_EQ(store.getInt("Cash", 1000), 1000);
    store.setInt("Activity", 2);
  }

  // A fatal check, because lines[0] is read next and must exist.
  ASSERT_EQ(log.sink().lines.size(), 1u);
  const LogLine& line = log.sink().lines[0];
  EXPECT_EQ(line.level, LogLevel::Warning);
  EXPECT_EQ(line.text.find('\n'), std::string::npos) << line.text;
  EXPECT_NE(line.text.find(file.string()), std::string::npos) << line.text;
  EXPECT_NE(line.text.find("started from defaults"), std::string::npos) << line.text;

  // The bad file is kept aside, untouched, under a name the line gives.
  auto aside = entriesEndingWith(dir.path(), ".bad");
  ASSERT_EQ(aside.size(), 1u);
  // With the ".bad" ending this fixes both ends of the name and leaves the middle free, which is
  // where names for several bad files can differ.
  EXPECT_TRUE(aside[0].filename().string().starts_with("settings.db."));
  EXPECT_NE(line.text.find(aside[0].string()), std::string::npos) << line.text;
  EXPECT_EQ(fs::is_directory(aside[0]), wasDirectory);
  if (!wasDirectory) {
    // The owner's read bit is added only so that the test can read the bytes back; the comparison
    // concerns content, not permissions.
    fs::permissions(aside[0], fs::perms::owner_read, fs::perm_options::add);
    // Comparing with == inside EXPECT_TRUE keeps a failure from printing thousands of binary
    // bytes.
    EXPECT_TRUE(readBytes(aside[0]) == original) << "the file kept aside was changed";
  }

  // The fresh store is a healthy file: it keeps what was set and reopens without a word.
  ScopedLogCapture reopenLog;
  SettingsStore reopened(file);
  EXPECT_EQ(reopened.getInt("Activity"), 2);
  EXPECT_TRUE(reopenLog.sink().lines.empty());
}

// The generated names become part of the test names, so each case name has to be unique and free
// of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Cases, SettingsStoreBadFile, ::testing::ValuesIn(kBadStores),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SettingsStoreOpen, AHealthyStoreOpensWithoutALogLine) {
  TempDir dir;
  // Done before the capture starts, because creating the file logs a line of its own.
  writeGoodStore(dir / "settings.db");
  ScopedLogCapture log;
  SettingsStore store(dir / "settings.db");
  EXPECT_EQ(store.getInt("Activity"), 7);
  EXPECT_TRUE(log.sink().lines.empty());
}

TEST(SettingsStoreOpen, AMissingFileIsCreatedWithOneInfoLine) {
  TempDir dir;
  ScopedLogCapture log;
  {
    SettingsStore store(dir / "settings.db");
    EXPECT_FALSE(store.inMemory());
    EXPECT_EQ(store.getInt("Activity"), 0);
  }
  EXPECT_TRUE(fs::is_regular_file(dir / "settings.db"));
  ASSERT_EQ(log.sink().lines.size(), 1u);
  EXPECT_EQ(log.sink().lines[0].level, LogLevel::Info);
  EXPECT_TRUE(log.contains("created"));
}

TEST(SettingsStoreOpen, AnEmptyFileIsTakenAsAnEmptyStore) {
  TempDir dir;
  // SQLite treats a file of zero bytes as a valid empty database. It is therefore neither moved
  // aside nor reported as created, unlike a missing file.
  writeBytes(dir / "settings.db", "");
  ScopedLogCapture log;
  SettingsStore store(dir / "settings.db");
  store.setInt("Activity", 1);
  EXPECT_EQ(store.getInt("Activity"), 1);
  EXPECT_TRUE(log.sink().lines.empty());
  EXPECT_TRUE(entriesEndingWith(dir.path(), ".bad").empty());
}

// A write-ahead log next to a bad store holds that store's newest writes: it goes aside with
// it, unchanged, so that the pair can still be inspected, and the fresh store starts clean.
TEST(SettingsStoreOpen, TheSideFilesOfABadStoreGoAsideWithIt) {
  TempDir dir;
  {
    SettingsStore live(dir / "other.db");
    live.setInt("Activity", 9);  // still in other.db-wal while `live` is open
    // The copy has to happen while `live` is open: when the last connection closes, SQLite
    // normally checkpoints the log into the database and deletes it.
    fs::copy_file(dir / "other.db-wal", dir / "settings.db-wal");
  }
  // A folder at the store path makes the store bad, while the log beside it is a real one with
  // content worth keeping.
  fs::create_directories(dir / "settings.db");
  const std::string wal = readBytes(dir / "settings.db-wal");

  ScopedLogCapture log;
  SettingsStore store(dir / "settings.db");
  EXPECT_FALSE(store.inMemory());
  EXPECT_FALSE(store.hasKey("Activity"));
  // Two entries are moved, but they are reported together in one line.
  EXPECT_EQ(log.sink().lines.size(), 1u);
  auto asideWal = entriesEndingWith(dir.path(), ".bad-wal");
  ASSERT_EQ(asideWal.size(), 1u);
  EXPECT_TRUE(readBytes(asideWal[0]) == wal);
}

TEST(SettingsStoreOpen, ABadFileIsNeverOverwrittenWhenAnotherOneIsMovedAsideLater) {
  TempDir dir;
  // The second round overwrites the fresh store left by the first with new junk. The two moves
  // follow each other closely, so the names given to the bad files must differ even then.
  for (const char* junk : {"first junk", "second junk"}) {
    writeBytes(dir / "settings.db", junk);
    SettingsStore store(dir / "settings.db");
  }
  auto aside = entriesEndingWith(dir.path(), ".bad");
  ASSERT_EQ(aside.size(), 2u);
  // A set makes the check independent of the order in which the folder's entries are listed.
  std::set<std::string> contents{readBytes(aside[0]), readBytes(aside[1])};
  EXPECT_EQ(contents, (std::set<std::string>{"first junk", "second junk"}));
}

// When no file store can be had, the game still runs on one kept in memory.

struct NoFileCase {
  const char* name;
  std::function<fs::path(const TempDir&)> make;  // returns the store path to open
  bool needsPermissionBits = false;
};

void PrintTo(const NoFileCase& c, std::ostream* os) { *os << c.name; }

const NoFileCase kNoFile[] = {
    {"folder_is_a_file",
     [](const TempDir& d) {
       // A regular file stands where a folder is needed, so no path below it can be created,
       // whatever the permissions.
       writeBytes(d / "data", "a file where the data folder should be");
       return d / "data" / "settings.db";
     }},
    {"bad_file_in_a_read_only_folder",
     [](const TempDir& d) {
       fs::create_directories(d / "data");
       writeBytes(d / "data" / "settings.db", "garbage");
       // Read and execute let the bad file be found and opened, but renaming it needs write
       // permission on the folder. It can be neither moved aside nor replaced, which leaves memory
       // as the only choice.
       fs::permissions(d / "data", fs::perms::owner_read | fs::perms::owner_exec);
       return d / "data" / "settings.db";
     },
     true},
    {"missing_file_in_a_read_only_folder",
     [](const TempDir& d) {
       fs::create_directories(d / "data");
       fs::permissions(d / "data", fs::perms::owner_read | fs::perms::owner_exec);
       return d / "data" / "settings.db";
     },
     true},
};

class SettingsStoreNoFile : public ::testing::TestWithParam<NoFileCase> {};

TEST_P(SettingsStoreNoFile, FallsBackToMemoryWithOneErrorLine) {
  const NoFileCase& c = GetParam();
  TempDir dir;
  const fs::path file = c.make(dir);
  // True only for the bad file in the read-only folder. The last check of the test thus covers
  // both directions: that file must still be there, and in the other cases none may appear.
  const bool existed = fs::exists(file);
  ScopedLogCapture log;
  {
    std::optional<ScopedFilePermissions> permissions;
    if (c.needsPermissionBits) {
      permissions.emplace();
      if (!permissions->works()) GTEST_SKIP() << "cannot make permission bits apply to root";
    }
    SettingsStore store(file);
    EXPECT_TRUE(store.inMemory());
    EXPECT_EQ(store.getInt("Cash", 1000), 1000);
    store.setInt("Activity", 4);  // the run itself still keeps its values
    EXPECT_EQ(store.getInt("Activity"), 4);
  }
  // Even when both moving the bad file and creating a new one are out of the question, the
  // player's log gets one line, not one for each failed step.
  ASSERT_EQ(log.sink().lines.size(), 1u);
  EXPECT_EQ(log.sink().lines[0].level, LogLevel::Error);
  EXPECT_TRUE(log.contains(file.string()));
  EXPECT_TRUE(log.contains("will not be saved"));
  EXPECT_EQ(fs::exists(file), existed);  // nothing was created, nothing was lost
}

INSTANTIATE_TEST_SUITE_P(Cases, SettingsStoreNoFile, ::testing::ValuesIn(kNoFile),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tp
