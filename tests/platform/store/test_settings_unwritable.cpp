// SPDX-License-Identifier: MIT
// A store that can only be read, or not even that, is never moved aside nor written over.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>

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

/// A good store holding progress, as an earlier run left it, closed.
void writeGoodStore(const fs::path& file) {
  // Leaving the function closes the store, which brings the write-ahead log into the main file.
  // The cases below rely on this: they spoil the log's path and still expect to read 7.
  SettingsStore store(file);
  store.setInt("Activity", 7);
}

struct UnwritableCase {
  const char* name;
  std::function<void(const TempDir&, const fs::path&)> make;  // gets the folder and the store path
  // Chooses the expected value of "Activity": 7 from the file when true, the default 0 when false.
  bool valuesReadable;        // the stored progress is still used for the run
  bool needsPermissionBits = false;
};

void PrintTo(const UnwritableCase& c, std::ostream* os) { *os << c.name; }

const UnwritableCase kUnwritable[] = {
    {"read_only_file",
     [](const TempDir&, const fs::path& f) {
       writeGoodStore(f);
       // Permissions are taken away only after the store has been written and closed, or the setup
       // itself would fail.
       fs::permissions(f, fs::perms::owner_read | fs::perms::group_read);
     },
     true, true},
    {"file_owned_by_another_user",
     [](const TempDir&, const fs::path& f) {
       writeGoodStore(f);
       // Only root may give a file away. As root the file gets another owner and stays readable
       // through the bits for others; an ordinary user cannot do that, so the case falls back to a
       // file its owner may only read.
       if (geteuid() == 0) {
         ASSERT_EQ(chown(f.c_str(), 65534, 65534), 0);
       }
       fs::permissions(f, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                              fs::perms::others_read);
       if (geteuid() != 0) fs::permissions(f, fs::perms::owner_read, fs::perm_options::replace);
     },
     true, true},
    {"file_without_read_permission",
     [](const TempDir&, const fs::path& f) {
       writeGoodStore(f);
       // Nothing can be learned about a file that cannot be read, so it must not be judged bad and
       // moved aside. The run starts from defaults instead.
       fs::permissions(f, fs::perms::none);
     },
     false, true},
    {"write_ahead_log_is_a_directory",
     [](const TempDir&, const fs::path& f) {
       writeGoodStore(f);
       // SQLite looks for the log under the store's name plus "-wal". A folder there prevents
       // opening it for writing, while the main file stays complete and readable.
       fs::create_directories(fs::path(f.string() + "-wal"));
     },
     true},
    {"write_ahead_log_is_a_dangling_link",
     [](const TempDir& d, const fs::path& f) {
       writeGoodStore(f);
       // The folder "elsewhere" does not exist, so opening the log through the link cannot create
       // its target either.
       fs::create_symlink(d / "elsewhere" / "log", fs::path(f.string() + "-wal"));
     },
     true},
    {"store_is_a_link_to_a_store_outside",
     [](const TempDir& d, const fs::path& f) {
       fs::create_directories(d / "outside");
       // The target is a good store with 7 in it, yet the case expects 0: a linked store is not
       // even read.
       writeGoodStore(d / "outside" / "settings.db");
       fs::create_symlink(d / "outside" / "settings.db", f);
     },
     false},
    {"store_is_a_dangling_link",
     [](const TempDir& d, const fs::path& f) { fs::create_symlink(d / "outside" / "new.db", f); },
     false},
};

/// Every entry under `dir` (links not followed) with a digest of its bytes, or its link target.
std::map<std::string, std::string> snapshot(const fs::path& dir) {
  // Size and hash stand in for the content, so a mismatch prints a short line instead of a whole
  // database.
  auto digest = [](const std::string& bytes) {
    return std::to_string(bytes.size()) + " bytes, hash " + std::to_string(std::hash<std::string>{}(bytes));
  };
  // The map is ordered by path, so two snapshots compare equal whatever order the folder is walked
  // in.
  std::map<std::string, std::string> out;
  for (auto it = fs::recursive_directory_iterator(dir); it != fs::end(it); ++it) {
    const fs::path& p = it->path();
    // Links are tested first and without following them, because a dangling one has no file behind
    // it to read.
    if (fs::is_symlink(fs::symlink_status(p))) {
      out[p.string()] = "-> " + fs::read_symlink(p).string();
    } else if (fs::is_regular_file(fs::symlink_status(p))) {
      // The case without read permission needs the owner's read bit for a moment. The old bits are
      // put back at once, so the first snapshot leaves the file as unreadable as the case made it.
      fs::perms before = fs::status(p).permissions();
      fs::permissions(p, fs::perms::owner_read, fs::perm_options::add);
      out[p.string()] = digest(readBytes(p));
      fs::permissions(p, before);
    } else {
      out[p.string()] = "<folder>";
    }
  }
  return out;
}

class SettingsStoreUnwritable : public ::testing::TestWithParam<UnwritableCase> {};

TEST_P(SettingsStoreUnwritable, LeavesTheFileUntouchedAndRunsOnWhatItCanReadWithOneErrorLine) {
  const UnwritableCase& c = GetParam();
  TempDir dir;
  const fs::path file = dir / "settings.db";
  c.make(dir, file);
  // Taken before the store is opened and compared after it has closed, so leftovers of opening,
  // writing or closing, such as a new log beside the file, all show up.
  const auto before = snapshot(dir.path());

  ScopedLogCapture log;
  {
    std::optional<ScopedFilePermissions> permissions;
    if (c.needsPermissionBits) {
      permissions.emplace();
      if (!permissions->works()) GTEST_SKIP() << "cannot make permission bits apply to root";
    }
    SettingsStore store(file);
    EXPECT_TRUE(store.inMemory());
    EXPECT_EQ(store.getInt("Activity"), c.valuesReadable ? 7 : 0);
    // The new value differs from both 7 and 0, so reading it back proves that the set took effect
    // in memory.
    store.setInt("Activity", 8);  // the run goes on with its own values
    EXPECT_EQ(store.getInt("Activity"), 8);
  }

  ASSERT_EQ(log.sink().lines.size(), 1u);
  const LogLine& line = log.sink().lines[0];
  EXPECT_EQ(line.level, LogLevel::Error);
  EXPECT_NE(line.text.find(file.string()), std::string::npos) << line.text;
  EXPECT_NE(line.text.find("left as it is"), std::string::npos) << line.text;
  EXPECT_NE(line.text.find("will not be saved"), std::string::npos) << line.text;
  // Being unable to write is no sign of damage, so the treatment for bad files must not set in
  // here.
  EXPECT_TRUE(entriesEndingWith(dir.path(), ".bad").empty()) << "a healthy store was moved aside";
  EXPECT_EQ(snapshot(dir.path()), before) << "the store or something next to it was written";
}

INSTANTIATE_TEST_SUITE_P(Cases, SettingsStoreUnwritable, ::testing::ValuesIn(kUnwritable),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tp
