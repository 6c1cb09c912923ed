// SPDX-License-Identifier: MIT
#include "camera/fps_controll.h"
#include "camera/third_person_movement.h"
#include "camera_fixture.h"

namespace cameratest {
namespace {

// Checks mouse look through fpsControll and walking through ThirdPersonMovement, both driven by
// Input axes and engine frames. The look tests read back the body's yaw and the eyes' pitch. The
// walking tests hold Horizontal and Vertical for a number of frames and compare the way moved with
// speed times time, turned by the camera's yaw. A wall, a drop and a ramp then check how the walk
// meets solid ground.
class Look : public CameraTest {
 protected:
  void SetUp() override {
    load(R"({"id": "body", "name": "Body", "children": [
              {"name": "Eyes", "components": [{"type": "fpsControll", "mouseSensitivity": 60, "playerBody": "body"}]}]})");
  }
  void look(float x, float y) {
    tp::Input::setAxis("Mouse X", x);
    tp::Input::setAxis("Mouse Y", y);
    frame();
  }
  fpsControll& eyes() { return component<fpsControll>("Body/Eyes"); }
};

TEST_F(Look, MouseXTurnsTheBodyAndMouseYPitchesTheView) {
  look(3, 2);  // 60 degrees per unit per second over 1/60 s: 3 and 2 degrees
  EXPECT_NEAR(object("Body").node().eulerAngles().y, 3, 1e-3f);
  EXPECT_NEAR(eyes().xRotation, -2, 1e-4f);
  glm::vec3 pitch = object("Body/Eyes").node().localEulerAngles();
  // The view's -2 degrees reads back as 358, since the node reports this angle in the 0 to 360
  // range.
  EXPECT_NEAR(pitch.x, 358, 1e-3f);
  EXPECT_NEAR(pitch.y, 0, 1e-3f);
}

struct PitchCase {
  float mouseY;
  float pitch;
};

class PitchLimits : public Look, public ::testing::WithParamInterface<PitchCase> {};

TEST_P(PitchLimits, KeepThePitchWithinAQuarterTurn) {
  // An input of 500 at 60 degrees per unit per second is 500 degrees in one frame, so the first
  // call already passes the limit and the other nine must stay on it.
  for (int i = 0; i < 10; ++i) look(0, GetParam().mouseY);
  EXPECT_EQ(eyes().xRotation, GetParam().pitch);
}

INSTANTIATE_TEST_SUITE_P(Far, PitchLimits, ::testing::Values(PitchCase{500, -90}, PitchCase{-500, 90}));

/// A player capsule on a floor, a wall 3 units ahead (+z), and a camera.
class Walk : public CameraTest {
 protected:
  // The wall's near face is at z = 3 (3.5 less half its depth) and it spans x from -5 to 5, so
  // short walks from the default start at -10, -10 stay clear of it.
  void SetUp() override {
    load(R"({"name": "Floor", "position": [0, -0.5, 0], "scale": [50, 1, 50], "components": [{"type": "BoxCollider"}]},
            {"name": "Wall", "position": [0, 1, 3.5], "scale": [10, 2, 1], "components": [{"type": "BoxCollider"}]},
            {"name": "Camera", "tag": "MainCamera", "position": [0, 3, -5], "rotation": [15, 0, 0], "components": [{"type": "Camera"}]},
            {"id": "player", "name": "Player", "position": [-10, 0.01, -10], "components": [
              {"type": "CharacterController", "center": [0, 1, 0]},
              {"type": "ThirdPersonMovement", "controler": "player", "speed": 6}]})");
    frame();
  }
  glm::vec3 at() { return object("Player").node().position(); }
  /// Moves for `frames` frames with the axes held, from `start`; returns the way moved.
  glm::vec3 walk(float h, float v, int frames = 30, glm::vec3 start = {-10, 0.01f, -10}) {
    object("Player").node().setPosition(start);
    tp::Input::setAxis("Horizontal", h);
    tp::Input::setAxis("Vertical", v);
    for (int i = 0; i < frames; ++i) frame();
    tp::Input::setAxis("Horizontal", 0);
    tp::Input::setAxis("Vertical", 0);
    // With the axes released this frame adds no distance, so the result covers just the held
    // frames.
    frame();
    return at() - start;
  }
};

struct HeadingCase {
  float cameraYaw;
  float h, v;
  glm::vec2 direction;  // on the ground (x, z)
};

class WalkHeading : public Walk, public ::testing::WithParamInterface<HeadingCase> {};

TEST_P(WalkHeading, GoesWhereTheCameraLooks) {
  // The 15 degree tilt has to drop out: if it shortened the forward step, 3 units would become 3 *
  // cos 15 = 2.9, outside the 0.02 tolerance.
  object("Camera").node().setEulerAngles({15, GetParam().cameraYaw, 0});
  glm::vec3 moved = walk(GetParam().h, GetParam().v);
  glm::vec2 expected = GetParam().direction * 6.0f * 0.5f;  // 30 frames at 6 units per second
  EXPECT_NEAR(moved.x, expected.x, 0.02f);
  EXPECT_NEAR(moved.z, expected.y, 0.02f);
}

INSTANTIATE_TEST_SUITE_P(Headings, WalkHeading,
                         ::testing::Values(HeadingCase{0, 0, 1, {0, 1}}, HeadingCase{0, 1, 0, {1, 0}},
                                           HeadingCase{90, 0, 1, {1, 0}}, HeadingCase{90, 1, 0, {0, -1}},
                                           HeadingCase{180, 0, -1, {0, 1}}, HeadingCase{-90, -1, 0, {0, -1}}));

TEST_F(Walk, ADiagonalIsNoFasterThanAStraightWalk) {
  const float straight = glm::length(walk(1, 0));
  // Both axes at full give an input of length 1.41; uncapped, the walk would cover 4.24 units
  // instead of 3.
  const float diagonal = glm::length(walk(1, 1));
  EXPECT_NEAR(straight, 3, 0.02f);
  EXPECT_NEAR(diagonal, straight, 0.02f);
  EXPECT_NEAR(glm::length(walk(0.5f, 0)), straight / 2, 0.02f) << "a half-pushed stick walks slower";
}

struct DeadZoneCase {
  float h;
  bool moves;
};

class WalkDeadZone : public Walk, public ::testing::WithParamInterface<DeadZoneCase> {};

TEST_P(WalkDeadZone, InputShorterThanATenthMovesNothing) {
  // The length includes height, and the start is 0.01 above the floor, so a player that merely
  // settled would count as moving. At 0.1, five frames cover 0.05 units.
  EXPECT_EQ(glm::length(walk(GetParam().h, 0, 5)) > 0, GetParam().moves);
}

INSTANTIATE_TEST_SUITE_P(Edges, WalkDeadZone, ::testing::Values(DeadZoneCase{0.1f, true}, DeadZoneCase{0.09f, false}));

TEST_F(Walk, AWallStopsTheWalk) {
  glm::vec3 moved = walk(0, 1, 120, {0, 0.01f, 0});
  EXPECT_GT(moved.z, 2);
  EXPECT_LT(at().z, 3 - 0.5f + 0.02f) << "the capsule's radius from the wall's face";
}

TEST_F(Walk, AWalkOffALedgeFallsToTheFloor) {
  glm::vec3 moved = walk(1, 0, 60, {-10, 2, -10});
  EXPECT_GT(moved.x, 4) << "it still walks while it falls";
  EXPECT_NEAR(at().y, 0, 0.05f) << "on the floor, not left in the air";
}

TEST_F(Walk, StandingStillInTheAirDoesNotFall) {
  walk(0.05f, 0, 30, {-10, 2, -10});
  EXPECT_FLOAT_EQ(at().y, 2) << "below the dead zone nothing moves";
}

/// A ramp falling 30 degrees towards +x, from y = 2 at x = 0 to the floor.
class WalkDown : public CameraTest {
 protected:
  // The ramp's centre lies half its length of 4 down the slope: 2 * cos 30 = 1.732 across and 2 *
  // sin 30 = 1 down. Its collider sits 0.05 lower, half its thickness, which puts the walked
  // surface on the line from (0, 2) to (3.46, 0).
  void SetUp() override {
    load(R"({"name": "Floor", "position": [0, -0.5, 0], "scale": [50, 1, 50], "components": [{"type": "BoxCollider"}]},
            {"name": "Top", "position": [-5, 1, 0], "scale": [10, 2, 10], "components": [{"type": "BoxCollider"}]},
            {"name": "Ramp", "position": [1.732, 1, 0], "rotation": [0, 0, -30], "components": [
              {"type": "BoxCollider", "center": [0, -0.05, 0], "size": [4, 0.1, 10]}]},
            {"name": "Camera", "tag": "MainCamera", "position": [0, 3, -5], "rotation": [15, 0, 0], "components": [{"type": "Camera"}]},
            {"id": "player", "name": "Player", "position": [-1, 2.01, 0], "components": [
              {"type": "CharacterController", "center": [0, 1, 0]},
              {"type": "ThirdPersonMovement", "controler": "player", "speed": 4}]})");
    frame();
  }
};

TEST_F(WalkDown, ARampIsWalkedDownOnItsSurface) {
  tp::Input::setAxis("Horizontal", 1);
  float worstGap = 0;
  for (int i = 0; i < 60; ++i) {
    frame();
    const glm::vec3 p = object("Player").node().position();
    // The slope's height at x is 2 - x * tan 30, about 1.13 at x = 1.5. Measuring between 0.5 and
    // 3 leaves out the lip and the foot, where the ground bends away from that line.
    if (p.x > 0.5f && p.x < 3) worstGap = std::max(worstGap, p.y - (2 - p.x * 0.57735f));
  }
  tp::Input::setAxis("Horizontal", 0);
  EXPECT_LT(worstGap, 0.15f) << "the walk keeps to the slope instead of flying off its top";
  EXPECT_NEAR(object("Player").node().position().y, 0, 0.05f) << "down on the floor at its foot";
}

}  // namespace
}  // namespace cameratest
