// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <stb/stb_image.h>

#include "platform/gl/gl_fixture.h"
#include "platform/reflect/assets.h"
#include "platform/render/gl/play.h"
#include "platform/render/material.h"
#include "platform/render/render_settings.h"

namespace tp {
namespace {

using testing::near;

/// A private assets folder holding one scene: a camera at z = -5 looking
/// along +Z, a light shining the same way, a red box left of centre and a
/// green sphere right of it, on a black background.
class PlayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's folder.
    root = std::filesystem::temp_directory_path() / ("tp_play_" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "scenes");
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // anything reads the scene.
    std::ofstream(root / "scenes" / "Boxes.json") << R"({"objects": [
      {"name": "Camera", "tag": "MainCamera", "position": [0, 0, -5], "components": [{"type": "Camera"}]},
      {"name": "Sun", "components": [{"type": "Light", "color": [1, 1, 1, 1]}]},
      {"name": "Red", "position": [-1.5, 0, 0], "components": [
        {"type": "MeshRenderer", "mesh": "Box", "material": {"color": [1, 0, 0, 1]}}]},
      {"name": "Green", "position": [1.5, 0, 0], "components": [
        {"type": "MeshRenderer", "mesh": "Sphere", "material": {"color": [0, 1, 0, 1]}}]}]})";
    // The caches are emptied after the root changes, so nothing an earlier test loaded from
    // another folder is reused here.
    assets::setRoot(root);
    Texture::cache().clear();
    Material::cache().clear();
    // The reset comes first; after the assignment below it would undo the black ambient. Without
    // ambient light the colours checked later come from the scene's one light.
    RenderSettings::reset();
    RenderSettings::ambientLight = {0, 0, 0, 1};
  }
  // Runs after a failed or skipped test too. The root and the settings are shared by the whole
  // process, so they are put back for the tests that follow.
  void TearDown() override {
    assets::setRoot({});
    RenderSettings::reset();
    std::filesystem::remove_all(root);
  }
  std::filesystem::path root;
};

TEST_F(PlayTest, AScreenshotShowsTheSceneSeenByTheMainCamera) {
  std::string why;
  auto status = testing::VirtualDisplay::ensure(why);
  // A machine without Xvfb skips the test, while a display that is installed but does not start
  // fails it.
  if (status == testing::VirtualDisplay::Status::NotInstalled) GTEST_SKIP() << why;
  ASSERT_EQ(status, testing::VirtualDisplay::Status::Ready) << why;

  PlayOptions o;
  o.scene = "Boxes";
  // Limits the run to three frames, so that runWindowed returns by itself.
  o.frames = 3;
  o.width = 320;
  o.height = 240;
  o.screenshot = (root / "shot.png").string();
  // Fatal, since without a finished run there is no screenshot to load.
  ASSERT_EQ(runWindowed(o), 0);

  int w = 0, h = 0, n = 0;
  // The last argument makes stb_image deliver three channels whatever the file holds; n receives
  // the file's own count and is not used for indexing.
  unsigned char* data = stbi_load(o.screenshot.c_str(), &w, &h, &n, 3);
  ASSERT_TRUE(data) << "the screenshot is a PNG";
  ASSERT_EQ(w, 320);
  ASSERT_EQ(h, 240);
  // Three bytes per pixel, top row first: at(160, 120) in a picture 320 wide starts at (120 * 320
  // + 160) * 3 = 115680.
  auto at = [&](int x, int y) {
    const unsigned char* p = data + (y * w + x) * 3;
    return glm::ivec3(p[0], p[1], p[2]);
  };
  // 1.5 units at 5 units' distance with a 60 degree view: 1.5 / (5 tan 30) of half the height.
  const int offset = static_cast<int>(1.5 / (5 * std::tan(glm::radians(30.0))) * 120);
  // The offset comes to 62.35 and is cut to 62, so the two samples are at columns 98 and 222. Half
  // the height serves for a horizontal distance because pixels are square.
  EXPECT_TRUE(near(at(160 - offset, 120), {255, 0, 0}, 10)) << "the red box, lit face on";
  EXPECT_TRUE(near(at(160 + offset, 120), {0, 255, 0}, 10)) << "the green sphere";
  // The scene's camera entry gives no colour, so this is the background drawn when none is set.
  EXPECT_TRUE(near(at(160, 120), {48, 77, 120}, 4)) << "the background between them";
  EXPECT_TRUE(near(at(5, 5), {48, 77, 120}, 4));
  stbi_image_free(data);
}

TEST_F(PlayTest, WithoutADisplayPlaySaysSoAndPointsToSim) {
  const char* display = std::getenv("DISPLAY");
  // Copied because unsetenv may invalidate the pointer from getenv. A null pointer must not reach
  // std::string, hence the test for it.
  std::string saved = display ? display : "";
  ::unsetenv("DISPLAY");
  ::unsetenv("WAYLAND_DISPLAY");
  ::testing::internal::CaptureStderr();
  PlayOptions o;
  o.scene = "Boxes";
  int status = runWindowed(o);
  std::string err = ::testing::internal::GetCapturedStderr();
  // Put back before the checks, so later tests in this process find the display again whatever the
  // checks say.
  if (!saved.empty()) ::setenv("DISPLAY", saved.c_str(), 1);
  EXPECT_EQ(status, 1);
  EXPECT_NE(err.find("no display"), std::string::npos) << err;
  EXPECT_NE(err.find("trespass sim"), std::string::npos) << err;
}

TEST(PlayOptionsParse, ReadsWindowOptionsAndLeavesTheRestToTheCaller) {
  PlayOptions o;
  std::string error;
  ASSERT_TRUE(parsePlayOptions({"--screenshot", "a.png", "--frames", "5", "--size", "640x360", "--gl", "core",
                                "--data-dir", "/tmp/x", "--scene", "MainMenu", "--debug-overlay"},
                               o, error))
      << error;
  EXPECT_EQ(o.screenshot, "a.png");
  EXPECT_EQ(o.frames, 5);
  EXPECT_EQ(o.width, 640);
  EXPECT_EQ(o.height, 360);
  EXPECT_EQ(o.api, GlApi::Core);
  EXPECT_EQ(o.scene, "MainMenu");
  EXPECT_TRUE(o.debugOverlay);
  // An option the parser does not know is passed on together with its value and in the original
  // order, so the caller can parse the pair itself.
  EXPECT_EQ(o.unparsed, (std::vector<std::string>{"--data-dir", "/tmp/x"}));
  EXPECT_FALSE(o.help);
  // A fresh object, so the fields not named on this command line show their defaults instead of
  // the values parsed above.
  PlayOptions help;
  ASSERT_TRUE(parsePlayOptions({"--help"}, help, error));
  EXPECT_TRUE(help.help);
  EXPECT_FALSE(help.debugOverlay);
  EXPECT_NE(playUsage().find("--screenshot FILE"), std::string::npos);
}

// Each parameter is one complete argument list, because some mistakes need two arguments and
// others are a missing second one.
class BadPlayOptions : public ::testing::TestWithParam<std::vector<std::string>> {};

TEST_P(BadPlayOptions, AreRefusedWithAMessage) {
  PlayOptions o;
  std::string error;
  EXPECT_FALSE(parsePlayOptions(GetParam(), o, error));
  EXPECT_FALSE(error.empty());
}

// Covers an option at the end without its value, a count of zero, a count that is no number, a
// size without its height, a size of the right form that is still refused, and an unknown GL kind.
INSTANTIATE_TEST_SUITE_P(Cases, BadPlayOptions,
                         ::testing::Values(std::vector<std::string>{"--frames"},
                                           std::vector<std::string>{"--frames", "0"},
                                           std::vector<std::string>{"--frames", "ten"},
                                           std::vector<std::string>{"--size", "640"},
                                           std::vector<std::string>{"--size", "4x4"},
                                           std::vector<std::string>{"--gl", "vulkan"},
                                           std::vector<std::string>{"--screenshot"}));

}  // namespace
}  // namespace tp
