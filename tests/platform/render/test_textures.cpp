// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <unistd.h>

#include "platform/core/log.h"
#include "render_fixture.h"

namespace tp::test {
namespace {

using Textures = RenderTest;

TEST_F(Textures, APngLoadsOnceWithItsPixelsTopRowFirst) {
  auto t = Texture::find("checker");
  ASSERT_TRUE(t);
  EXPECT_FALSE(t->isPlaceholder());
  EXPECT_EQ(t->width(), 8);
  EXPECT_EQ(t->height(), 8);
  EXPECT_EQ(t->pixels()[0], 64) << "the top-left cell is the dark one";
  // Pixels take 4 bytes each, so byte 16 is the first channel of the fifth pixel in the top row,
  // where the light cell begins.
  EXPECT_EQ(t->pixels()[4 * 4], 230);
  // The same pointer comes back, so the file is not loaded a second time.
  EXPECT_EQ(Texture::find("checker"), t);
}

TEST_F(Textures, AMissingTextureGivesAPlaceholderAndLogsOneLine) {
  ScopedLogCapture log;
  auto first = Texture::find("not_there");
  auto again = Texture::find("not_there");
  ASSERT_TRUE(first);
  EXPECT_TRUE(first->isPlaceholder());
  EXPECT_EQ(first->name(), "not_there") << "the placeholder keeps the asked name";
  EXPECT_EQ(again, first);
  EXPECT_EQ(log.count("not_there"), 1);
  // Two lookups, one error: the placeholder is kept under the asked name, so the second lookup
  // finds it and does not try the file again.
  EXPECT_EQ(log.errorCount(), 1);
  const auto& px = first->pixels();
  EXPECT_EQ(px[0], 255);
  EXPECT_EQ(px[1], 0);
  EXPECT_EQ(px[2], 255) << "magenta shows that something is missing";
}

TEST_F(Textures, AnUnreadableFileGivesAPlaceholderAndSaysWhy) {
  // The cache is pointed at the test's own folder so that a broken file can be put there.
  Texture::cache().setDirectory(dir);
  std::ofstream(dir / "garbled.png") << "this is no picture";
  ScopedLogCapture log;
  auto t = Texture::find("garbled");
  EXPECT_TRUE(t->isPlaceholder());
  EXPECT_EQ(log.count("could not be read"), 1);
}

// Joins the rendering fixture with a test parameter, which the fixture is not assumed to provide
// itself.
class RefusedNames : public Textures, public ::testing::WithParamInterface<const char*> {};

TEST_P(RefusedNames, AreNeverLookedUpAsPaths) {
  ScopedLogCapture log;
  auto t = Texture::find(GetParam());
  ASSERT_TRUE(t);
  EXPECT_TRUE(t->isPlaceholder());
  EXPECT_EQ(log.count("refused"), 1);
}

// The names cover a parent folder, a subfolder, a file extension, a leading space, an absolute
// path and a trailing line break.
INSTANTIATE_TEST_SUITE_P(Cases, RefusedNames,
                         ::testing::Values("../textures/checker", "sub/checker", "checker.png", " checker",
                                           "/etc/passwd", "checker\n"));

TEST_F(Textures, AnEmptyNameMeansNoTextureAndIsSilent) {
  ScopedLogCapture log;
  // Null here is a normal answer and differs from the placeholder given for a name that cannot be
  // found.
  EXPECT_EQ(Texture::find(""), nullptr);
  EXPECT_EQ(log.sink().lines.size(), 0u);
}

TEST_F(Textures, PixelsThatDoNotMatchTheSizeBecomeOneBlankPixel) {
  ScopedLogCapture log;
  // 4 x 4 pixels need 64 bytes and only 10 are given. The texture falls back to 1 x 1 with its 4
  // bytes, so size and pixel data agree again.
  Texture t("odd", 4, 4, std::vector<std::uint8_t>(10, 0));
  EXPECT_EQ(t.width(), 1);
  EXPECT_EQ(t.pixels().size(), 4u);
  EXPECT_EQ(log.count("does not match"), 1);
  auto before = t.revision();
  t.setPixels(1, 1, {1, 2, 3, 4});
  EXPECT_GT(t.revision(), before) << "the renderer uploads changed pixels again";
}

}  // namespace
}  // namespace tp::test
