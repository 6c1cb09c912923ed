// SPDX-License-Identifier: MIT
#include <glm/gtc/epsilon.hpp>

#include "camera/camera_shake.h"
#include "camera/move_camera.h"
#include "camera_fixture.h"
#include "platform/core/time.h"

namespace cameratest {
namespace {

// Checks how MoveCamera eases position and rotation towards a view, and how CameraShake jitters
// its node and then puts it back. The easing cases set both nodes' angles by hand after loading
// and compare a single frame with the expected fraction. The shake tests set the shakes flag, step
// frames and watch for the component to clear it.
struct EaseCase {
  float speed;
  glm::vec3 fromAngles, toAngles;
  // The expected share is speed / 60, capped at 1: 15 gives 0.25, and 600 gives 1, not 10.
  float fraction;          // of the gap closed in one frame
  glm::vec3 anglesAfter;  // after that frame
};

class CameraEasing : public CameraTest, public ::testing::WithParamInterface<EaseCase> {};

TEST_P(CameraEasing, ClosesAFractionOfTheGapEachFrameTheShortWayRound) {
  const EaseCase& c = GetParam();
  load(R"({"id": "view", "name": "View", "position": [6, 0, 0]},
          {"name": "Camera", "components": [{"type": "MoveCamera", "trasitionSpeed": )" + std::to_string(c.speed) +
       R"(, "currentview": "view"}]})");
  object("Camera").node().setEulerAngles(c.fromAngles);
  object("View").node().setEulerAngles(c.toAngles);
  EXPECT_TRUE(component<MoveCamera>("Camera").app);
  frame();
  EXPECT_NEAR(object("Camera").node().position().x, 6 * c.fraction, 1e-4f);
  glm::vec3 angles = object("Camera").node().eulerAngles();
  // Wraps the difference into -180 to 180 so that equal headings written differently match:
  // 359.995 against 0 becomes 899.995, then 179.995 after the remainder, then -0.005.
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(std::fmod(angles[i] - c.anglesAfter[i] + 540, 360) - 180, 0, 0.01f) << i;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CameraEasing,
    ::testing::Values(EaseCase{30, {0, 350, 0}, {0, 10, 0}, 0.5f, {0, 0, 0}},     // through 0, not back round
                      EaseCase{15, {0, 0, 0}, {0, 80, 0}, 0.25f, {0, 20, 0}},
                      EaseCase{60, {0, 0, 0}, {30, 100, 0}, 1, {30, 100, 0}},    // lands in one frame
                      EaseCase{600, {0, 0, 0}, {0, 100, 0}, 1, {0, 100, 0}}));  // never overshoots

TEST_F(CameraTest, TheCameraApproachesTheViewWithoutOvershooting) {
  load(R"({"id": "view", "name": "View", "position": [0, 2, 10]},
          {"name": "Camera", "components": [{"type": "MoveCamera", "trasitionSpeed": 5, "currentview": "view"}]})");
  // The camera starts about 10.2 away, so the first frame already has to bring it below 10;
  // closing a twelfth of the gap leaves about 9.35.
  float previous = 10;
  for (int i = 0; i < 120; ++i) {
    frame();
    float gap = glm::distance(object("Camera").node().position(), glm::vec3(0, 2, 10));
    ASSERT_LT(gap, previous);
    previous = gap;
  }
  EXPECT_LT(previous, 0.01f);
}

class Shake : public CameraTest {
 protected:
  void SetUp() override {
    load(R"({"name": "Rig", "children": [{"name": "Cam", "position": [1, 2, 3],
             "components": [{"type": "CameraShake", "shakeAmount": 0.5}]}]})");
  }
  CameraShake& shake() { return component<CameraShake>("Rig/Cam"); }
  glm::vec3 position() { return object("Rig/Cam").node().localPosition(); }
};

TEST_F(Shake, ShakesTheOwnNodeWithinShakeAmountAndRestsWhenClear) {
  EXPECT_EQ(shake().camTransform.get(), &object("Rig/Cam").node());
  EXPECT_EQ(shake().originalPos, glm::vec3(1, 2, 3));
  shake().shakes = true;
  bool moved = false;
  for (int i = 0; i < 10; ++i) {
    frame();
    EXPECT_LE(glm::distance(position(), glm::vec3(1, 2, 3)), 0.5f + 1e-5f);
    moved = moved || position() != glm::vec3(1, 2, 3);
  }
  EXPECT_TRUE(moved);
  EXPECT_LT(shake().shakeDuration, 0);
  // The ten frames above are a sixth of a second; these 12 more outlast the shake.
  run(0.2);
  EXPECT_FALSE(shake().shakes);
  frame();
  EXPECT_EQ(position(), glm::vec3(1, 2, 3));
  EXPECT_EQ(shake().shakeDuration, 0);
}

TEST_F(Shake, ShakesSetOnThreeFramesEndPointTwoSecondsAfterTheFirst) {
  const double start = tp::Time::time();
  for (int i = 0; i < 3; ++i) {
    shake().shakes = true;
    frame();
  }
  while (shake().shakes && tp::Time::time() - start < 1) frame();
  // Accepts an end from kShakeSeconds to two frames after it; the loop's one-second cap keeps a
  // shake that never ends from hanging the test.
  EXPECT_NEAR(tp::Time::time() - start, CameraShake::kShakeSeconds + kFrame, kFrame + 1e-9);
}

TEST_F(Shake, TheRestPositionIsTakenAnewAtEachActivation) {
  object("Rig").setActive(false);
  // Moved while inactive, so the new rest position has to come from the activation that follows.
  object("Rig/Cam").node().setLocalPosition({4, 5, 6});
  object("Rig").setActive(true);
  EXPECT_EQ(shake().originalPos, glm::vec3(4, 5, 6));
}

}  // namespace
}  // namespace cameratest
