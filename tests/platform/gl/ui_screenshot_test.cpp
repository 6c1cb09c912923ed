// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include <stb/stb_image.h>

#include "platform/gl/gl_fixture.h"
#include "platform/gl/ui_scene.h"
#include "platform/reflect/assets.h"
#include "platform/render/gl/play.h"
#include "platform/render/material.h"
#include "platform/render/render_settings.h"
#include "platform/render/texture.h"
#include "platform/ui/sprite.h"

namespace tp {
namespace {

using testing::near;

// Twice the canvas's 160 x 120 layout on both axes, so the scaler's factor is exactly 2 and layout
// edges fall on whole pixels.
constexpr int W = 320, H = 240;

/// A private assets folder with one scene, written from JSON: a camera at
/// z = -5 looking along +Z, a light shining the same way, a red box left of
/// centre, and a screen-space canvas (scaled from a 160 x 120 layout) with a
/// blue "Play" button on the right and a half transparent bar along the bottom.
class UiScreenshotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = std::filesystem::temp_directory_path() / ("tp_ui_shot_" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "scenes");
    Json camera = {{"name", "Camera"}, {"tag", "MainCamera"}, {"position", {0, 0, -5}}, {"components", {{{"type", "Camera"}}}}};
    Json sun = {{"name", "Sun"}, {"components", {{{"type", "Light"}, {"color", {1, 1, 1, 1}}}}}};
    Json box = {{"name", "Red"},
                {"position", {-1.5, 0, 0}},
                {"components", {{{"type", "MeshRenderer"}, {"mesh", "Box"}, {"material", {{"color", {1, 0, 0, 1}}}}}}}};
    Json label = testing::uiRect("Label", {0, 0}, {50, 30}, testing::text("Play", 10, {1, 1, 1, 1}, "MiddleCenter"));
    Json button = testing::uiRect("Play", {100, 45}, {50, 30},
                                  {testing::image({0, 0.5, 1, 1}), {{"type", "Button"}}}, label);
    Json bar = testing::uiRect("Bar", {0, 0}, {160, 10}, testing::image({1, 1, 1, 0.5}));
    Json scaler = {{"type", "CanvasScaler"}, {"referenceResolution", {160, 120}}};
    Json canvas = testing::screenCanvas("Menu", {button, bar}, 0, scaler);
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before anything reads it.
    std::ofstream(root / "scenes" / "Menu.json") << Json{{"objects", {camera, sun, box, canvas}}}.dump(2);
    assets::setRoot(root);
    // Caches outlive a test within the process, so entries made under an earlier assets folder are
    // dropped.
    Texture::cache().clear();
    Material::cache().clear();
    Sprite::clearCache();
    RenderSettings::reset();
    // Must follow the reset, which would undo it. With black ambient light, the box's colour comes
    // from the scene's light alone.
    RenderSettings::ambientLight = {0, 0, 0, 1};
  }
  void TearDown() override {
    assets::setRoot({});
    RenderSettings::reset();
    Sprite::clearCache();
    std::filesystem::remove_all(root);
  }
  std::filesystem::path root;
};

TEST_F(UiScreenshotTest, TheUiButtonIsDrawnOverTheSceneWhereItsRectangleIs) {
  std::string why;
  auto status = testing::VirtualDisplay::ensure(why);
  // A machine without the virtual display skips the test, but one that has it and cannot start it
  // fails.
  if (status == testing::VirtualDisplay::Status::NotInstalled) GTEST_SKIP() << why;
  ASSERT_EQ(status, testing::VirtualDisplay::Status::Ready) << why;

  PlayOptions o;
  o.scene = "Menu";
  o.frames = 2;
  o.width = W;
  o.height = H;
  // The picture goes into the private folder, so TearDown removes it along with the scene.
  o.screenshot = (root / "shot.png").string();
  ASSERT_EQ(runWindowed(o), 0);

  int w = 0, h = 0, n = 0;
  // The last argument asks for three channels whatever the file holds, which is why the lookup
  // below steps three bytes a pixel; n reports the file's own count.
  unsigned char* data = stbi_load(o.screenshot.c_str(), &w, &h, &n, 3);
  ASSERT_TRUE(data) << "the screenshot is a PNG";
  ASSERT_EQ(w, W);
  ASSERT_EQ(h, H);
  auto at = [&](int x, int y) {
    const unsigned char* p = data + (y * w + x) * 3;
    return glm::ivec3(p[0], p[1], p[2]);
  };
  const glm::ivec3 background(48, 77, 120), blue(0, 128, 255);
  // Projects the box's 1.5 units at a distance of 5: 0.52 of half the height, 120, is 62 pixels,
  // so the box is read at x 98.
  const int offset = static_cast<int>(1.5 / (5 * std::tan(glm::radians(30.0))) * (H / 2));
  EXPECT_TRUE(near(at(W / 2 - offset, H / 2), {255, 0, 0}, 10)) << "the red box, lit face on";
  EXPECT_TRUE(near(at(W / 2, 30), background, 4)) << "the background above it";

  // The button: x 100..150 and y 45..75 of the 160 x 120 layout, from the
  // bottom-left; at twice the size and top-down: x 200..300, y 90..150.
  EXPECT_TRUE(near(at(204, 94), blue, 3)) << "its top-left corner";
  // The corner points sit 4 pixels inside the button's edges and the three background points 4
  // pixels outside, so a wrong scale or a flipped y would show.
  EXPECT_TRUE(near(at(296, 146), blue, 3)) << "its bottom-right corner";
  EXPECT_TRUE(near(at(196, 120), background, 4)) << "left of it";
  EXPECT_TRUE(near(at(250, 86), background, 4)) << "above it";
  EXPECT_TRUE(near(at(250, 154), background, 4)) << "below it";
  // Counts near-white pixels within the button's area only, which keeps the pale bar at the bottom
  // out of the sum.
  int label = 0;
  for (int y = 90; y < 150; ++y)
    for (int x = 200; x < 300; ++x) label += near(at(x, y), {255, 255, 255}, 40) ? 1 : 0;
  EXPECT_GT(label, 30) << "its white label";
  // The bar is 10 layout units high, so it fills the bottom 20 rows. White at half alpha averages
  // with the background: (48 + 255) / 2 is 151 in red, then 166 and 187.
  EXPECT_TRUE(near(at(W / 2, H - 5), (background + glm::ivec3(255)) / 2, 4)) << "the half transparent bar blends";
  stbi_image_free(data);
}

}  // namespace
}  // namespace tp
