// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "platform/audio/clip_library.h"
#include "platform/core/log.h"

namespace tp {
namespace {

// A folder holding audio/ plus a clip next to it, so a name used as a path would find it.
class ClipFolder : public ::testing::Test {
 protected:
  // Lays out files both inside and outside the library's folder. The process id and test name keep
  // the folders of parallel runs apart.
  void SetUp() override {
    root_ = std::filesystem::temp_directory_path() /
            ("tp_clips_" + std::to_string(::getpid()) +
             "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Also creates the folders above it; touch needs them to exist.
    std::filesystem::create_directories(root_ / "audio" / "a");
    touch(root_ / "audio" / "beep.wav");
    touch(root_ / "audio" / "theme.ogg");
    touch(root_ / "x.wav");               // reachable as "../x"
    touch(root_ / "audio" / "a" / "b.wav");  // reachable as "a/b"
  }
  void TearDown() override { std::filesystem::remove_all(root_); }
  // The temporary stream closes at the end of the statement, so the file is on disk when this
  // returns. Four bytes are no playable sound, but lookup goes by name and does not decode.
  static void touch(const std::filesystem::path& p) { std::ofstream(p) << "RIFF"; }

  std::filesystem::path root_;
};

TEST_F(ClipFolder, FindsWavThenOgg) {
  ClipLibrary library(root_ / "audio");
  EXPECT_EQ(library.find("beep"), root_ / "audio" / "beep.wav");
  // There is no theme.wav, so the search moves on to the .ogg.
  EXPECT_EQ(library.find("theme"), root_ / "audio" / "theme.ogg");
}

TEST_F(ClipFolder, RefusesPathLikeNamesEvenWhenTheFileExistsAndLogsOncePerName) {
  ScopedLogCapture capture;
  ClipLibrary library(root_ / "audio");
  // Covers a step up, a subfolder, an absolute path, a name with its extension, a space, and a
  // name of 65 characters. The first four lead to files that exist, so the refusal comes from the
  // name's form.
  const std::string refused[] = {"../x", "a/b", (root_ / "x").string(), "beep.wav", "be ep",
                                 std::string(65, 'a')};
  // Two rounds, so that the count of 1 below proves repeats stay quiet.
  for (int i = 0; i < 2; ++i)
    for (const auto& name : refused) EXPECT_FALSE(library.find(name)) << name;
  for (const auto& name : refused)
    EXPECT_EQ(capture.count("refused clip name '" + name + "'"), 1) << name;
}

TEST_F(ClipFolder, MissingClipLogsOnceAndEmptyNameIsSilent) {
  ScopedLogCapture capture;
  ClipLibrary library(root_ / "audio");
  EXPECT_FALSE(library.find("nothing"));
  EXPECT_FALSE(library.find("nothing"));
  EXPECT_FALSE(library.find(""));
  EXPECT_EQ(capture.count("missing clip 'nothing'"), 1);
  // The single line belongs to "nothing", so the empty name logged none.
  EXPECT_EQ(capture.sink().lines.size(), 1u);
}

}  // namespace
}  // namespace tp
