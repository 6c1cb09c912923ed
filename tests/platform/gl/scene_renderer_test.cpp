// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/log.h"
#include "platform/gl/gl_fixture.h"
#include "platform/render/gl/scene_renderer.h"
#include "platform/render/gl/screenshot.h"

namespace tp {
namespace {

using testing::Image;
using testing::near;

// Renders small hand-built scenes off the game's own loading path and checks single pixels and the
// renderer's counters. Each test opens a window, initialises the renderer, fills a FrameScene that
// starts from basicScene, and reads the framebuffer back through draw. Because the camera, the
// field of view and this picture size are fixed, world positions turn into known pixels: at z = 0
// one unit is about 60 / (5 tan 30) = 20.8 pixels. Changing the size or the camera therefore moves
// the sample points in the tests. Every test runs once for each of the two GL kinds.
constexpr int W = 160, H = 120;
const glm::ivec3 background(51, 77, 120);

/// A camera at z = -5 looking along +Z (the game's left-handed axes), light
/// travelling the same way, no ambient: a face turned to the camera is fully lit.
FrameScene basicScene() {
  FrameScene s;
  s.cameraPosition = {0, 0, -5};
  s.view = glm::lookAtLH(s.cameraPosition, glm::vec3(0), glm::vec3(0, 1, 0));
  s.projection = glm::perspectiveLH_NO(glm::radians(60.0f), float(W) / H, 0.1f, 100.0f);
  // The colour is converted to float before the division; in integers 51 / 255 would be 0 instead
  // of 0.2.
  s.background = glm::vec4(glm::vec3(background) / 255.0f, 1);
  s.lightDirection = {0, 0, 1};
  s.lightColor = {1, 1, 1};
  s.ambient = {0, 0, 0};
  return s;
}

DrawItem box(glm::vec3 at, float size, glm::vec4 color) {
  DrawItem d;
  d.mesh = PrimitiveType::Box;
  // The scale acts first and the move second, so the position is not scaled: a box of size 0.8 at
  // x = 1.5 stays centred on 1.5, not on 1.2.
  d.model = glm::scale(glm::translate(glm::mat4(1), at), glm::vec3(size));
  d.color = color;
  return d;
}

class SceneRendererTest : public ::testing::TestWithParam<GlApi> {
 protected:
  // Needs a window opened by the test and an initialised renderer. The pixels are read straight
  // after rendering, so each returned image belongs to the scene passed in and outlives the next
  // draw.
  Image draw(const FrameScene& scene) {
    renderer.render(scene, W, H);
    Image img{W, H, readFramebuffer(W, H)};
    return img;
  }
  // Constructed with the fixture, before the test body opens its window, which is why GL setup
  // waits for init.
  SceneRenderer renderer;
};

// A macro and not a function: the skip and the fatal assertions must return from the test itself,
// and the window must be a local of the test to stay open until its end.
#define TP_SETUP()                                   \
  TP_OPEN_TEST_WINDOW(window, GetParam(), W, H);     \
  std::string error;                                 \
  ASSERT_TRUE(renderer.init(error)) << error

TEST_P(SceneRendererTest, LitBoxFillsTheCentreAndLeavesTheBackgroundAround) {
  TP_SETUP();
  FrameScene scene = basicScene();
  scene.opaque.push_back(box({0, 0, 0}, 1.5f, {1, 0, 0, 1}));
  Image img = draw(scene);
  EXPECT_TRUE(near(img.at(W / 2, H / 2), {255, 0, 0}, 8)) << "the face turned to the light is fully lit";
  EXPECT_TRUE(near(img.at(2, 2), background, 2));
  EXPECT_TRUE(near(img.at(W - 3, H - 3), background, 2));
  EXPECT_EQ(renderer.stats().itemsDrawn, 1);
}

TEST_P(SceneRendererTest, PositiveXAppearsOnTheRightAndPositiveYAtTheTop) {
  TP_SETUP();
  FrameScene scene = basicScene();
  scene.opaque.push_back(box({1.5f, 0, 0}, 0.8f, {0, 1, 0, 1}));
  scene.opaque.push_back(box({0, 1.2f, 0}, 0.6f, {0, 0, 1, 1}));
  Image img = draw(scene);
  // 1.5 units are about 31 pixels at z = 0, and the near face is closer and so appears further
  // out, hence 35. The mirrored pixel must be background, which catches a flipped axis.
  EXPECT_TRUE(near(img.at(W / 2 + 35, H / 2), {0, 255, 0}, 8));
  EXPECT_TRUE(near(img.at(W / 2 - 35, H / 2), background, 2));
  // Rows count from the top, so a point above the centre has a smaller y. 1.2 units are about 25
  // pixels, and again a little more on the near face.
  EXPECT_TRUE(near(img.at(W / 2, H / 2 - 29), {0, 0, 255}, 8));
  EXPECT_TRUE(near(img.at(W / 2, H / 2 + 29), background, 2));
}

TEST_P(SceneRendererTest, TextureOffsetShiftsTheImageAcrossTheFace) {
  TP_SETUP();
  // Two texels: red on the left, green on the right.
  auto texture = std::make_shared<Texture>("halves", 2, 1, std::vector<std::uint8_t>{255, 0, 0, 255, 0, 255, 0, 255});
  FrameScene scene = basicScene();
  DrawItem face = box({0, 0, 0}, 2.5f, {1, 1, 1, 1});
  // The item holds a bare pointer, so the shared pointer above has to live until both draws are
  // done.
  face.texture = texture.get();
  scene.opaque = {face};
  Image plain = draw(scene);
  EXPECT_TRUE(near(plain.at(W / 2 - 20, H / 2), {255, 0, 0}, 8));
  EXPECT_TRUE(near(plain.at(W / 2 + 20, H / 2), {0, 255, 0}, 8));

  // Half a texture width swaps the halves: a point at u = 0.25 now reads 0.75, and one at 0.75
  // reads 1.25, which wraps round to 0.25.
  scene.opaque[0].uvOffset = {0.5f, 0};
  Image shifted = draw(scene);
  EXPECT_TRUE(near(shifted.at(W / 2 - 20, H / 2), {0, 255, 0}, 8));
  EXPECT_TRUE(near(shifted.at(W / 2 + 20, H / 2), {255, 0, 0}, 8));
}

TEST_P(SceneRendererTest, MissingTextureDrawsTheMagentaPlaceholder) {
  TP_SETUP();
  ScopedLogCapture log;
  // The lookup has to miss while the capture is active. A placeholder cached by an earlier test
  // could be returned without a new message.
  Texture::cache().clear();
  auto missing = Texture::find("no_such_texture_here");
  FrameScene scene = basicScene();
  DrawItem item = box({0, 0, 0}, 2.5f, {1, 1, 1, 1});
  item.texture = missing.get();
  scene.opaque = {item};
  Image img = draw(scene);
  int magenta = 0;
  // Scans 40 x 40 = 1600 pixels in the middle of the face. Half of them would be 800, so the limit
  // of 400 leaves room for blended edges between the squares.
  for (int y = H / 2 - 20; y < H / 2 + 20; ++y)
    for (int x = W / 2 - 20; x < W / 2 + 20; ++x)
      if (near(img.at(x, y), {255, 0, 255}, 10)) ++magenta;
  EXPECT_GT(magenta, 400) << "about half of the checkerboard is magenta";
  // One message for the lookup and the draw together.
  EXPECT_EQ(log.count("no_such_texture_here"), 1);
}

TEST_P(SceneRendererTest, DenseFogHidesAFarBoxInTheFogColour) {
  TP_SETUP();
  FrameScene scene = basicScene();
  scene.opaque.push_back(box({0, 0, 30}, 12, {1, 0, 0, 1}));
  scene.fog = true;
  scene.fogColor = {0.8f, 0.8f, 0.8f, 1};
  scene.fogDensity = 0.2f;
  Image img = draw(scene);
  // 0.8 * 255 = 204 in each channel; the small tolerance leaves almost nothing of the box's red.
  EXPECT_TRUE(near(img.at(W / 2, H / 2), {204, 204, 204}, 4));
  // The same box without fog is the control: it shows that the first picture hid the box and did
  // not simply miss it.
  scene.fog = false;
  Image clear = draw(scene);
  EXPECT_TRUE(near(clear.at(W / 2, H / 2), {255, 0, 0}, 8));
}

TEST_P(SceneRendererTest, ItemsOutsideTheViewAreCulled) {
  TP_SETUP();
  FrameScene scene = basicScene();
  scene.opaque.push_back(box({0, 0, 0}, 1, {1, 1, 1, 1}));
  scene.opaque.push_back(box({0, 0, -20}, 1, {1, 1, 1, 1}));   // behind the camera
  scene.opaque.push_back(box({50, 0, 0}, 1, {1, 1, 1, 1}));    // far to the right
  scene.opaque.push_back(box({4.5f, 0, 0}, 2, {1, 1, 1, 1}));  // straddles the right edge: kept
  draw(scene);
  // At z = 0 the view reaches about 3.85 units to each side. The last box has its centre at 4.5,
  // outside, but its left side at 3.5 is inside, so a test on centres alone would count three
  // culled.
  EXPECT_EQ(renderer.stats().itemsCulled, 2);
  EXPECT_EQ(renderer.stats().itemsDrawn, 2);
  EXPECT_EQ(renderer.stats().drawCalls, 1) << "boxes without a texture share one instanced draw";
}

TEST_P(SceneRendererTest, SkyGradientRunsFromHorizonToTop) {
  TP_SETUP();
  FrameScene scene = basicScene();
  scene.sky = FrameScene::Sky::Gradient;
  scene.skyTop = {0, 0, 1, 1};
  scene.skyHorizon = {1, 1, 1, 1};
  Image img = draw(scene);
  // Row 0 is the top of the picture. The camera looks level, so the middle row is the horizon.
  glm::ivec3 middle = img.at(W / 2, H / 2), top = img.at(W / 2, 0);
  EXPECT_TRUE(near(middle, {255, 255, 255}, 6)) << "the view's centre looks at the horizon";
  EXPECT_LT(top.r, middle.r - 40) << "higher up the sky turns to its top colour";
  // Blue is full at both ends of the gradient, so it must stay high while red falls.
  EXPECT_GT(top.b, 200);
}

TEST_P(SceneRendererTest, ParticlesAndTransparentSpritesBlendOverTheScene) {
  TP_SETUP();
  FrameScene scene = basicScene();
  // Black, so that the blended result below depends on the sprite alone.
  scene.background = {0, 0, 0, 1};
  scene.billboards.push_back({{-1.5f, 0, 0}, 1.0f, {0, 1, 0, 1}});
  DrawItem sprite;
  sprite.mesh = PrimitiveType::Quad;
  sprite.model = glm::translate(glm::mat4(1), glm::vec3(1.5f, 0, 0));
  sprite.color = {1, 1, 1, 0.5f};
  scene.transparent.push_back(sprite);
  Image img = draw(scene);
  EXPECT_TRUE(near(img.at(W / 2 - 31, H / 2), {0, 255, 0}, 8)) << "a particle's centre shows its colour";
  // 1.5 units at z = 0 are 31 pixels. Half of 255 over black is 127.5, which rounds to 128.
  EXPECT_TRUE(near(img.at(W / 2 + 31, H / 2), {128, 128, 128}, 6)) << "a half transparent white sprite on black";
}

// Names the instances after the GL kind, so a failure reads Es3 or Core33 and not a bare index.
INSTANTIATE_TEST_SUITE_P(BothGlKinds, SceneRendererTest, ::testing::Values(GlApi::Es, GlApi::Core),
                         [](const auto& info) { return info.param == GlApi::Es ? "Es3" : "Core33"; });

}  // namespace
}  // namespace tp
