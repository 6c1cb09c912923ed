// SPDX-License-Identifier: MIT
// An animator set to cull poses its nodes only while one of its renderers is in view;
// its clocks and transitions run on regardless.
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "anim_fixture.h"
#include "platform/core/node.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_world.h"

namespace tp::test {
namespace {

// Walk moves Body along x = 8 t, looping each second; RUN jumps to Run (x = 8).
constexpr const char* kWalker = R"({
  "parameters": [{"name": "RUN", "type": "bool"}],
  "layers": [{"name": "Base", "defaultState": "Walk",
    "states": [
      {"name": "Walk", "clip": {"length": 1, "loop": true,
        "curves": [{"path": "Body", "property": "position", "keys": [[0, 0, 0, 0], [1, 8, 0, 0]]}]}},
      {"name": "Run", "clip": {"curves": [{"path": "Body", "property": "position", "keys": [[0, 8, 0, 0]]}]}}],
    "transitions": [{"from": "Walk", "to": "Run", "conditions": [{"param": "RUN", "equals": true}]}]}]})";

// The same walk, and a child switched on and off by the clip.
constexpr const char* kBlinker = R"({
  "layers": [{"name": "Base", "defaultState": "Walk",
    "states": [{"name": "Walk", "clip": {"length": 1, "loop": true, "curves": [
      {"path": "Body", "property": "position", "keys": [[0, 0, 0, 0], [1, 8, 0, 0]]},
      {"path": "Lamp", "property": "active", "keys": [[0, 1], [0.5, 0]]}]}}]}]})";

class AnimatorCulling : public ::testing::Test {
 protected:
  Engine engine;
  ScopedLogCapture log;

  /// A walker at the origin: a drawn "Body" and a "Lamp", animated by `controller`.
  Animator& makeWalker(const char* controller, AnimatorCullingMode mode) {
    GameObject& walker = GameObject::create("Walker");
    GameObject::create("Body", &walker.node()).addComponent<MeshRenderer>();
    GameObject::create("Lamp", &walker.node());
    Animator& a = walker.addComponent<Animator>();
    a.cullingMode = mode;
    a.setController(parseController(controller));
    return a;
  }
  static float bodyX(Animator& a) { return a.node().find("Body")->localPosition().x; }
  /// Body's x when posed after `frames` frames of the walk.
  static float walkedX(int frames) { return 8.0f * static_cast<float>(std::fmod(frames * kFrame, 1.0)); }

  /// A frame; with `lookAtOrigin`, then drawn from 10 m behind the origin, facing it.
  void frame(bool lookAtOrigin) {
    engine.step(kFrame);
    if (!lookAtOrigin) return;
    ViewParams view;
    view.position = {0, 0, -10};
    view.view = glm::lookAtLH(view.position, glm::vec3(0), glm::vec3(0, 1, 0));
    view.projection = glm::perspectiveLH_NO(glm::radians(60.0f), 16.0f / 9.0f, 0.3f, 100.0f);
    FrameScene drawn;
    engine.system<RenderWorld>().collect(view, drawn);
  }
};

TEST_F(AnimatorCulling, OutOfViewTheClockRunsButTheNodesStayWhereTheyWere) {
  Animator& a = makeWalker(kWalker, AnimatorCullingMode::CullUpdateTransforms);
  frame(false);  // the first frame always poses
  const float first = bodyX(a);
  EXPECT_NEAR(first, walkedX(1), 1e-3f);
  for (int i = 0; i < 20; ++i) frame(false);
  EXPECT_EQ(bodyX(a), first) << "nothing looked at the walker, so it was not posed";
  EXPECT_NEAR(a.stateTime(), 21 * kFrame, 1e-4);

  a.setBool("RUN", true);
  frame(false);
  EXPECT_EQ(a.currentStateName(), "Run") << "transitions fire out of view";
  EXPECT_EQ(bodyX(a), first);
}

TEST_F(AnimatorCulling, BackInViewTheNextFramePosesTheCurrentTime) {
  Animator& a = makeWalker(kWalker, AnimatorCullingMode::CullUpdateTransforms);
  for (int i = 0; i < 10; ++i) frame(false);
  const float held = bodyX(a);
  frame(true);  // drawn with the walker in view: this frame's pose is still the held one
  EXPECT_EQ(bodyX(a), held);
  frame(true);
  EXPECT_NEAR(bodyX(a), walkedX(12), 1e-3f);
  EXPECT_TRUE(a.node().find("Body")->gameObject().getComponent<MeshRenderer>()->isVisible());
}

TEST_F(AnimatorCulling, AViewThatMissesTheRendererDoesNotCount) {
  Animator& a = makeWalker(kWalker, AnimatorCullingMode::CullUpdateTransforms);
  frame(false);
  a.node().setPosition({0, 0, -50});  // behind the camera
  const float held = bodyX(a);
  for (int i = 0; i < 5; ++i) frame(true);
  EXPECT_EQ(bodyX(a), held);
  EXPECT_FALSE(a.node().find("Body")->gameObject().getComponent<MeshRenderer>()->isVisible());
}

struct KeptPosing {
  const char* name;
  const char* controller;
  AnimatorCullingMode mode;
};

class AnimatorKeepsPosing : public AnimatorCulling, public ::testing::WithParamInterface<KeptPosing> {};

TEST_P(AnimatorKeepsPosing, OutOfView) {
  Animator& a = makeWalker(GetParam().controller, GetParam().mode);
  for (int i = 0; i < 10; ++i) frame(false);
  EXPECT_NEAR(bodyX(a), walkedX(10), 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AnimatorKeepsPosing,
    ::testing::Values(KeptPosing{"AlwaysAnimate", kWalker, AnimatorCullingMode::AlwaysAnimate},
                      KeptPosing{"ClipSwitchesAChild", kBlinker, AnimatorCullingMode::CullUpdateTransforms}),
    [](const ::testing::TestParamInfo<KeptPosing>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tp::test
