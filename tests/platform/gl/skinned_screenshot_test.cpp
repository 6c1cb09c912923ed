// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <filesystem>

#include <glm/gtc/matrix_transform.hpp>
#include <unistd.h>

#include "platform/gl/gl_fixture.h"
#include "platform/reflect/load_context.h"
#include "platform/render/gl/scene_renderer.h"
#include "platform/render/gl/screenshot.h"
#include "platform/render/model.h"
#include "platform/render/model_fixture.h"

namespace tp {
namespace {

using testing::Image;

// Draws a skinned model in a set pose over a floor and judges pose and shadow by the colours at
// chosen world points. The fixture's constructor builds the whole scene without GL: it reads the
// model, works out one matrix per joint, and adds floor and body as draw items. Each test then
// opens its window, initialises the renderer, renders and reads the picture back. seen links the
// two halves by projecting a world point with the scene's own matrices, so the checks follow if
// the camera changes.
constexpr int W = 320, H = 240;

// The sum of the channels, from 0 to 765, for comparing light and shade.
int brightness(glm::ivec3 c) { return c.r + c.g + c.b; }

/// The tiny character (red) standing on a white floor, its arm raised by the
/// Arm bone, the sun shining down, along +X and away from the camera, so the
/// shadow falls to its right and behind it.
class SkinnedScreenshot : public ::testing::TestWithParam<GlApi> {
 protected:
  SkinnedScreenshot() {
    auto file = std::filesystem::temp_directory_path() / ("tp_skinned_" + std::to_string(::getpid()) + ".glb");
    // EXPECT and not ASSERT, because a fatal assertion contains a return that a constructor does
    // not allow.
    EXPECT_TRUE(test::TinyModel().write(file));
    model = Model::read(file, "Tiny", "models/Tiny.glb");
    // Deleted as soon as it is read; from here on the model lives in memory alone.
    std::filesystem::remove(file);

    scene.cameraPosition = {0.3f, 2.2f, -4};
    scene.view = glm::lookAtLH(scene.cameraPosition, glm::vec3(0.6f, 0.6f, 0), glm::vec3(0, 1, 0));
    scene.projection = glm::perspectiveLH_NO(glm::radians(50.0f), float(W) / H, 0.1f, 100.0f);
    scene.lightDirection = glm::normalize(glm::vec3(1, -1, 0.5f));
    scene.lightColor = {0.8f, 0.8f, 0.8f};
    scene.ambient = {0.2f, 0.2f, 0.2f};

    DrawItem floor;
    floor.mesh = PrimitiveType::Plane;
    floor.color = {1, 1, 1, 1};
    scene.opaque.push_back(floor);

    // The posed skeleton: the arm turned 90 degrees about +Z, pointing up.
    Model posed = *model;
    // Turns the arm in a copy, so the shared model keeps its rest pose. The matrices below are
    // taken from the copy, which is gone when the constructor ends.
    posed.nodes[posed.findNode("Arm")].rotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1));
    const ModelSkin& skin = posed.skins[0];
    // One matrix per joint, in the order of the skin's own list, which the vertices index. The
    // inverse bind matrix takes a vertex into the joint's space and the posed matrix brings it
    // back out, so the vertex follows the bone.
    for (std::size_t j = 0; j < skin.joints.size(); ++j)
      scene.joints.push_back(posed.modelMatrix(skin.joints[j]) * skin.inverseBind[j]);
    DrawItem body;
    // Points into the model held by the fixture and not into the posed copy, which would leave it
    // dangling after the constructor.
    body.modelMesh = &model->meshes[model->nodes[model->findNode("Body")].meshes[0]];
    // This body is the one user of the joint list, so its range starts at 0 and covers the whole
    // list.
    body.jointOffset = 0;
    body.jointCount = static_cast<int>(scene.joints.size());
    body.color = {1, 0, 0, 1};
    scene.opaque.push_back(body);
  }

  // glm::project counts y from the bottom and the image from the top, so the row is flipped: 0
  // becomes 239. The point must lie in view, as the result is not clamped.
  glm::ivec2 pixelOf(glm::vec3 world) const {
    glm::vec3 p = glm::project(world, scene.view, scene.projection, glm::vec4(0, 0, W, H));
    return {static_cast<int>(p.x), H - 1 - static_cast<int>(p.y)};
  }
  glm::ivec3 seen(const Image& img, glm::vec3 world) const {
    glm::ivec2 p = pixelOf(world);
    return img.at(p.x, p.y);
  }

  // Declared before the scene, which holds a pointer into its meshes, and so destroyed after it.
  ModelAsset model;
  FrameScene scene;
  SceneRenderer renderer;
};

TEST_P(SkinnedScreenshot, ShowsTheCharacterInItsPoseAndItsShadowOnTheFloor) {
  TP_OPEN_TEST_WINDOW(window, GetParam(), W, H);
  std::string error;
  ASSERT_TRUE(renderer.init(error)) << error;
  renderer.render(scene, W, H);
  Image img{W, H, readFramebuffer(W, H)};
  // Optional output for looking at the picture. A failed save is ignored and does not affect the
  // test.
  if (const char* out = std::getenv("TP_SCREENSHOT_DIR")) {
    std::string ignored;
    (void)saveScreenshot((std::filesystem::path(out) / "skinned_character.png").string(), W, H, ignored);
  }
  EXPECT_EQ(renderer.stats().skinned, 1);

  glm::ivec3 raisedArm = seen(img, {0.5f, 1.35f, -0.05f});
  EXPECT_GT(raisedArm.r, 90) << "the raised arm is drawn where its bone put it";
  EXPECT_LT(raisedArm.g, 30);
  glm::ivec3 restingArm = seen(img, {0.75f, 1.0f, -0.05f});
  // The body's colour has no green, so green at this point means the floor or the background is
  // seen there.
  EXPECT_GT(restingArm.g, 30) << "nothing red where the arm would be at rest";

  // By a plain diffuse sum the open floor gets 0.2 + 0.8 * 0.667 = 0.73, a brightness of about
  // 561. In shadow just the ambient 0.2 is left, about 153, well under six tenths of that.
  const int lit = brightness(seen(img, {-1.0f, 0, 0.3f}));
  const int shaded = brightness(seen(img, {0.8f, 0, 0.4f}));
  EXPECT_GT(lit, 500) << "open floor is lit";
  EXPECT_LT(shaded, lit * 6 / 10) << "the body's shadow darkens the floor to its right";
  // The light moves a shadow 1 along X and 0.5 along Z for each unit of height, so this point is
  // shaded from 0.5, 1.2, 0, which is on the raised arm.
  const int raisedShadow = brightness(seen(img, {1.7f, 0, 0.6f}));
  EXPECT_LT(raisedShadow, lit * 6 / 10) << "the raised arm casts its shadow further out";
}

TEST_P(SkinnedScreenshot, WithShadowsOffTheFloorIsEvenlyLit) {
  TP_OPEN_TEST_WINDOW(window, GetParam(), W, H);
  std::string error;
  ASSERT_TRUE(renderer.init(error)) << error;
  scene.shadows = false;
  renderer.render(scene, W, H);
  Image img{W, H, readFramebuffer(W, H)};
  // The same two floor points as in the shadow test. With one directional light and nothing
  // blocking it they must match, here to within 6 of 765.
  EXPECT_NEAR(brightness(seen(img, {0.8f, 0, 0.4f})), brightness(seen(img, {-1.0f, 0, 0.3f})), 6);
}

INSTANTIATE_TEST_SUITE_P(BothGlKinds, SkinnedScreenshot, ::testing::Values(GlApi::Es, GlApi::Core),
                         [](const auto& info) { return info.param == GlApi::Es ? "Es3" : "Core33"; });

}  // namespace
}  // namespace tp
