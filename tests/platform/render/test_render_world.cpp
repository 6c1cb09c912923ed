// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_world.h"
#include "platform/render/sprite_renderer.h"
#include "render_fixture.h"

namespace tp::test {
namespace {

using RenderWorldCollect = RenderTest;

TEST_F(RenderWorldCollect, TheBrightestDirectionalLightShinesAlongItsForwardAxis) {
  auto& dim = GameObject::create("Dim").addComponent<Light>();
  // Left at its default colour, which the last check relies on: 0.2 times a white component gives
  // 0.2.
  dim.intensity = 0.2f;
  auto& sun = GameObject::create("Sun").addComponent<Light>();
  sun.intensity = 1.5f;
  sun.color = {1, 1, 1, 1};
  sun.node().setEulerAngles({90, 0, 0});  // pitched down: forward points to -Y
  auto& fill = GameObject::create("Fill").addComponent<Light>();
  fill.type = Light::Type::Ambient;
  fill.color = {0.1f, 0.2f, 0.3f, 1};
  RenderSettings::ambientLight = {0.1f, 0.1f, 0.1f, 1};

  FrameScene frame;
  engine.system<RenderWorld>().collect({}, frame);
  EXPECT_NEAR(frame.lightDirection.y, -1, 1e-5);
  // The light colour is colour times intensity, white x 1.5. The dim light adds nothing to it, so
  // the brightest light is chosen and the lights are not summed.
  EXPECT_EQ(frame.lightColor, glm::vec3(1.5f));
  // Ambient lights add to the ambient setting: red 0.1 + 0.1 = 0.2 and blue 0.1 + 0.3 = 0.4.
  EXPECT_NEAR(frame.ambient.r, 0.2f, 1e-6);
  EXPECT_NEAR(frame.ambient.b, 0.4f, 1e-6);

  sun.setEnabled(false);
  // The same frame is filled again, so collect() has to replace the earlier light instead of
  // keeping the brighter one.
  engine.system<RenderWorld>().collect({}, frame);
  EXPECT_NEAR(frame.lightColor.r, 0.2f * 1, 1e-6) << "the dimmer light takes over";
}

// One frame is collected three times to walk through the sky choices: no skybox gives the view's
// background, a skybox material without a texture gives a gradient, and one with a texture gives
// that texture.
TEST_F(RenderWorldCollect, SkyAndFogComeFromTheRenderSettings) {
  FrameScene frame;
  ViewParams view;
  view.background = {0.1f, 0.2f, 0.3f, 1};
  engine.system<RenderWorld>().collect(view, frame);
  EXPECT_EQ(frame.sky, FrameScene::Sky::Background);
  EXPECT_EQ(frame.background, view.background);
  EXPECT_FALSE(frame.fog);

  RenderSettings::skybox = Material::find("SkyDay");
  RenderSettings::fog = true;
  RenderSettings::fogColor = {0.7f, 0.7f, 0.8f, 1};
  RenderSettings::fogDensity = 0.05f;
  engine.system<RenderWorld>().collect(view, frame);
  EXPECT_EQ(frame.sky, FrameScene::Sky::Gradient);
  EXPECT_EQ(frame.skyTop, Material::find("SkyDay")->color());
  EXPECT_TRUE(frame.fog);
  EXPECT_EQ(frame.fogColor, glm::vec4(0.7f, 0.7f, 0.8f, 1));
  EXPECT_FLOAT_EQ(frame.fogDensity, 0.05f);

  auto textured = std::make_shared<Material>("Stars");
  textured->setTexture(Texture::find("checker"));
  RenderSettings::skybox = textured;
  engine.system<RenderWorld>().collect(view, frame);
  EXPECT_EQ(frame.sky, FrameScene::Sky::Texture);
  // This compares addresses. It works because looking up the same name again returns the same
  // texture object.
  EXPECT_EQ(frame.skyTexture, Texture::find("checker").get());
}

TEST_F(RenderWorldCollect, SpritesAreBlendedQuadsSizedByTheirPicture) {
  auto& sprite = GameObject::create("Leaf").addComponent<SpriteRenderer>();
  sprite.sprite = Texture::find("checker");  // 8 x 8 pixels
  sprite.pixelsPerUnit = 4;
  sprite.color = {1, 0.5f, 0.5f, 1};
  sprite.node().setPosition({1, 2, 3});
  FrameScene frame;
  engine.system<RenderWorld>().collect({}, frame);
  ASSERT_EQ(frame.transparent.size(), 1u);
  const DrawItem& d = frame.transparent[0];
  EXPECT_EQ(d.mesh, PrimitiveType::Quad);
  EXPECT_EQ(d.color, sprite.color);
  // The fourth column of the model matrix holds the translation, so it must equal the node's
  // position.
  EXPECT_EQ(glm::vec3(d.model[3]), glm::vec3(1, 2, 3));
  // The length of the first column is the scale along x: 8 pixels / 4 pixels per unit = 2 units.
  EXPECT_FLOAT_EQ(glm::length(glm::vec3(d.model[0])), 2);
}

TEST_F(RenderWorldCollect, DestroyedRenderersDropOut) {
  auto& a = GameObject::create("A").addComponent<MeshRenderer>();
  GameObject::create("B").addComponent<MeshRenderer>();
  GameObject::destroy(a.gameObject());
  // A frame runs between destroying and collecting, so the test does not demand that the renderer
  // is gone immediately after destroy().
  engine.runFrames(1);
  FrameScene frame;
  engine.system<RenderWorld>().collect({}, frame);
  // The one item left belongs to B, which no variable refers to but which lives on in the scene.
  EXPECT_EQ(frame.opaque.size(), 1u);
}

}  // namespace
}  // namespace tp::test
