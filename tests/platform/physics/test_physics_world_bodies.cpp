// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "world_shapes.h"

namespace tp {
namespace {

using namespace tp::test;

// Drives bodies of a PhysicsWorld through fixed steps and checks the velocities and poses they end
// up with, under forces, gravity, kinematic moves, constraints and contacts. Each test gets a
// fresh world from the fixture and mostly builds its bodies with addBox, which joins a body to a
// matching collider. A test sets forces, poses or flags first, then steps the world, and only then
// reads back what needs time to act. Expected speeds and distances are worked out from this step
// length, so changing it also changes how far things travel in the fixed step counts below.
constexpr float kStep = 0.02f;

struct Bodies : ::testing::Test {
  PhysicsWorld world;
  // Body and collider start at the same pose and are attached with an identity offset, so the box
  // stays centred on the body. Its faces lie 0.5 from the centre, which the resting, pushing and
  // ray tests count on.
  BodyId addBox(Pose pose, float mass = 2, bool kinematic = false) {
    BodyId b = world.addBody(bodyAt(pose, mass, kinematic));
    ColliderId c = world.addCollider(collider(box({1, 1, 1}), pose));
    world.attach(c, b, Pose{});
    return b;
  }
};

TEST_F(Bodies, ForceModeGivesForceTimesStepOverMass) {
  BodyId b = addBox(at(0, 10), 2);
  world.setUseGravity(b, false);
  world.addForce(b, {0, 0, 300}, ForceMode::Force);
  world.step(kStep);
  // 300 for 0.02 s on a mass of 2 gives 300 * 0.02 / 2 = 3. A force that was kept would make it 6
  // after the second step.
  EXPECT_NEAR(world.velocity(b).z, 300 * kStep / 2, 1e-4f);
  world.step(kStep);  // a force lasts one step
  EXPECT_NEAR(world.velocity(b).z, 300 * kStep / 2, 1e-4f);
}

TEST_F(Bodies, ImpulseAndVelocityChangeModesActAtOnce) {
  BodyId b = addBox(at(0, 10), 4);
  world.setUseGravity(b, false);
  world.addForce(b, {8, 0, 0}, ForceMode::Impulse);
  // Read before any step: an impulse of 8 on a mass of 4 gives 2 at once. The velocity change of 3
  // below leaves the mass out and gives 3.
  EXPECT_NEAR(world.velocity(b).x, 2, 1e-5f);
  world.addForce(b, {0, 3, 0}, ForceMode::VelocityChange);
  EXPECT_NEAR(world.velocity(b).y, 3, 1e-5f);
  // Acceleration leaves the mass out too but waits for the step: 5 * 0.02 = 0.1, where a plain
  // force of 5 would give 0.025.
  world.addForce(b, {0, 0, 5}, ForceMode::Acceleration);
  world.step(kStep);
  EXPECT_NEAR(world.velocity(b).z, 5 * kStep, 1e-5f);
}

TEST_F(Bodies, GravityPullsDynamicBodiesOnly) {
  BodyId falling = addBox(at(0, 10));
  BodyId floating = addBox(at(5, 10));
  world.setUseGravity(floating, false);
  for (int i = 0; i < 10; ++i) world.step(kStep);
  // Ten steps make 0.2 s, so the speed is 9.81 * 0.2 = 1.962 downwards. The floating box is
  // compared exactly, as nothing may move it even by a rounding error.
  EXPECT_NEAR(world.velocity(falling).y, -9.81f * 10 * kStep, 1e-3f);
  EXPECT_LT(world.bodyPose(falling).position.y, 10);
  EXPECT_EQ(world.bodyPose(floating).position.y, 10);
}

TEST_F(Bodies, KinematicBodiesIgnoreForcesAndGravity) {
  BodyId b = addBox(at(0, 10), 1, true);
  world.addForce(b, {100, 100, 100}, ForceMode::Force);
  world.addForce(b, {100, 100, 100}, ForceMode::Impulse);
  for (int i = 0; i < 10; ++i) world.step(kStep);
  EXPECT_EQ(world.bodyPose(b).position, glm::vec3(0, 10, 0));
  EXPECT_EQ(world.velocity(b), glm::vec3(0));
}

TEST_F(Bodies, KinematicFlagSwitchesBothWays) {
  BodyId b = addBox(at(0, 10));
  world.setKinematic(b, true);
  for (int i = 0; i < 5; ++i) world.step(kStep);
  EXPECT_EQ(world.bodyPose(b).position.y, 10);
  world.setKinematic(b, false);
  for (int i = 0; i < 5; ++i) world.step(kStep);
  EXPECT_LT(world.bodyPose(b).position.y, 10);
}

struct Push {
  const char* name;
  float start, stepLength;  // along x, towards a box resting at 0
  int steps;
  int boxFrom = 0;  // the step before which the box is put there
};

class KinematicPush : public Bodies, public ::testing::WithParamInterface<Push> {};

// Moved step by step, a kinematic body shoves what stands in its way ahead of it,
// however far it came from.
TEST_P(KinematicPush, ShovesADynamicBodyAheadOfIt) {
  const Push& push = GetParam();
  // There is no floor here, so with gravity on the box would drop out of the pusher's way.
  world.setGravity({0, 0, 0});
  BodyId pusher = addBox(at(push.start, 0), 1, true);
  BodyId pushed;
  for (int i = 1; i <= push.steps; ++i) {
    // boxFrom counts the steps already done: 0 adds the box before the first step, 48 before the
    // 49th, when the pusher stands at -6 + 48 * 0.1 = -1.2 and the faces are 0.2 apart. It must
    // stay below steps, or pushed never names a body.
    if (i == push.boxFrom + 1) pushed = addBox(at(0, 0));
    world.setBodyPose(pusher, at(push.start + push.stepLength * i, 0));
    world.step(kStep);
  }
  // The two unit boxes touch one metre apart.
  EXPECT_GT(world.bodyPose(pushed).position.x, world.bodyPose(pusher).position.x + 0.9f);
}

INSTANTIATE_TEST_SUITE_P(From, KinematicPush,
                         ::testing::Values(Push{"Beside", -1.2f, 0.05f, 30}, Push{"Afar", -6, 0.1f, 70},
                                           // It walked up alone; the box is put down just ahead of it.
                                           Push{"AfarAlone", -6, 0.1f, 70, 48}),
                         [](const ::testing::TestParamInfo<Push>& info) { return std::string(info.param.name); });

// A kinematic body's bounds wait while nothing dynamic could meet it; the first
// dynamic body finds it where it is.
TEST_F(Bodies, ABoxDroppedOnAKinematicBodyMovedBeforeAnyDynamicOneLandsOnIt) {
  BodyId platform = addBox(at(0, 0), 1, true);
  world.setBodyPose(platform, at(10, 0));
  for (int i = 0; i < 5; ++i) world.step(kStep);
  BodyId box = addBox(at(10, 2));
  for (int i = 0; i < 100; ++i) world.step(kStep);
  // The platform's top is at 0.5 and the box adds half its height, so it rests at 1. If the
  // platform were still looked for at x = 0, the box would fall past it.
  EXPECT_NEAR(world.bodyPose(box).position.y, 1, 0.1f);
}

TEST_F(Bodies, AColliderTakenOffItsBodyStaysWhereTheBodyHadIt) {
  BodyId b = world.addBody(bodyAt(at(0, 0), 1, true));
  ColliderId c = world.addCollider(collider(box({1, 1, 1}), at(0, 0)));
  world.attach(c, b, Pose{});
  world.setBodyPose(b, at(5, 0));
  world.step(kStep);
  world.detach(c);
  // The collider was created at 0 and moved only through its body, so 5 shows that detaching keeps
  // the last world pose.
  EXPECT_EQ(world.pose(c).position, glm::vec3(5, 0, 0));
  world.removeBody(b);
  world.step(kStep);
  auto hit = world.raycast(Ray{{5, 5, 0}, {0, -1, 0}}, 10);
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->point.y, 0.5f, 1e-3f);
}

TEST_F(Bodies, AKinematicVelocityReadStepsLaterIsTheLastStepsMove) {
  BodyId b = addBox(at(0, 0), 1, true);
  for (int i = 1; i <= 4; ++i) {
    world.setBodyPose(b, at(0.01f * i * i, 0));
    world.step(kStep);
  }
  // The moves grow each step, so a stale or averaged speed shows: the last one is 0.07 / 0.02 =
  // 3.5, while the mean over all four steps would be 2.
  EXPECT_NEAR(world.velocity(b).x, (0.16f - 0.09f) / kStep, 1e-3f);
}

TEST_F(Bodies, AKinematicBodyMadeDynamicSetsOffWithItsLastMove) {
  world.setGravity({0, 0, 0});
  BodyId b = addBox(at(0, 0), 1, true);
  for (int i = 1; i <= 5; ++i) {
    world.setBodyPose(b, at(0.02f * i, 0));
    world.step(kStep);
  }
  world.setKinematic(b, false);
  for (int i = 0; i < 10; ++i) world.step(kStep);
  // Moves of 0.02 per step are a speed of 1. Released at 0.1, the body coasts another 0.2 in ten
  // steps and ends near 0.3.
  EXPECT_NEAR(world.bodyPose(b).position.x, 0.1f + 10 * 0.02f, 0.01f);
}

struct KinematicMove {
  const char* name;
  glm::vec3 step;        // moved each step
  float turnDegrees;     // about Y, each step
};

class KinematicVelocity : public Bodies, public ::testing::WithParamInterface<KinematicMove> {};

// What a kinematic body pushes with: its last move over the step's time.
TEST_P(KinematicVelocity, IsItsLastMoveOverTheStep) {
  const KinematicMove& move = GetParam();
  BodyId b = addBox(at(0, 0), 1, true);
  Pose pose = at(0, 0);
  for (int i = 0; i < 5; ++i) {
    pose.position += move.step;
    // The turn adds up step by step, so the expected spin stays constant: 3 degrees are 0.0524
    // rad, over 0.02 s about 2.62 rad/s.
    pose.rotation = glm::angleAxis(glm::radians(move.turnDegrees), glm::vec3(0, 1, 0)) * pose.rotation;
    world.setBodyPose(b, pose);
    world.step(kStep);
    const glm::vec3 v = world.velocity(b), w = world.angularVelocity(b);
    for (int axis = 0; axis < 3; ++axis) EXPECT_NEAR(v[axis], move.step[axis] / kStep, 1e-3f) << "step " << i;
    EXPECT_NEAR(w.x, 0, 1e-3f);
    EXPECT_NEAR(w.y, glm::radians(move.turnDegrees) / kStep, 1e-2f);
    EXPECT_NEAR(w.z, 0, 1e-3f);
  }
  // Held still, it pushes with nothing from the next step on.
  for (int i = 0; i < 3; ++i) {
    // No new pose is set, so the velocity has to drop to zero in the first still step instead of
    // repeating the last move.
    world.step(kStep);
    EXPECT_NEAR(glm::length(world.velocity(b)), 0, 1e-3f) << "still step " << i;
    EXPECT_NEAR(glm::length(world.angularVelocity(b)), 0, 1e-2f) << "still step " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Moves, KinematicVelocity,
                         ::testing::Values(KinematicMove{"StandingStill", {0, 0, 0}, 0},
                                           KinematicMove{"Straight", {0.03f, 0, -0.02f}, 0},
                                           KinematicMove{"TurningOnTheSpot", {0, 0, 0}, 3},
                                           KinematicMove{"TurningWhileWalking", {0.02f, 0, 0.02f}, -2}),
                         [](const ::testing::TestParamInfo<KinematicMove>& info) { return std::string(info.param.name); });

TEST_F(Bodies, FreezeFlagsHoldPositionAndRotationAxes) {
  BodyId b = addBox(at(0, 10));
  world.setConstraints(b, RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation);
  world.addForce(b, {50, 0, 0}, ForceMode::Impulse);
  world.addForce(b, {0, 50, 0}, ForceMode::Impulse);
  world.setAngularVelocity(b, {3, 3, 3});
  for (int i = 0; i < 20; ++i) world.step(kStep);
  Pose p = world.bodyPose(b);
  // Exact, although both gravity and an upward impulse of 50 act on this axis.
  EXPECT_EQ(p.position.y, 10);
  EXPECT_GT(p.position.x, 1);
  // glm's quat takes w first, so this is the identity, and a dot product of 1 means the spin set
  // above turned nothing.
  EXPECT_NEAR(glm::dot(p.rotation, glm::quat(1, 0, 0, 0)), 1, 1e-5f);
}

TEST_F(Bodies, FreezingAnAxisStopsMotionAlreadyUnderWay) {
  BodyId b = addBox(at(0, 10));
  for (int i = 0; i < 10; ++i) world.step(kStep);
  // Ten steps of gravity give about -1.96; without real speed here the freeze would have nothing
  // to stop.
  ASSERT_LT(world.velocity(b).y, -1);
  const float y = world.bodyPose(b).position.y;
  world.setConstraints(b, RigidbodyConstraints::FreezeAll);
  for (int i = 0; i < 10; ++i) world.step(kStep);
  EXPECT_EQ(world.bodyPose(b).position.y, y);
  // Releasing Y alone (as a hurdle does) lets it fall again, other flags kept.
  world.setConstraints(b, world.constraints(b) & ~RigidbodyConstraints::FreezePositionY);
  EXPECT_EQ(world.constraints(b), RigidbodyConstraints::FreezeAll & ~RigidbodyConstraints::FreezePositionY);
  for (int i = 0; i < 10; ++i) world.step(kStep);
  EXPECT_LT(world.bodyPose(b).position.y, y);
}

TEST_F(Bodies, BodyRestsOnAStaticFloor) {
  world.addCollider(collider(box({20, 1, 20}), at(0, -0.5f)));
  BodyId b = addBox(at(0, 2));
  for (int i = 0; i < 150; ++i) world.step(kStep);
  // The floor's top is at -0.5 + 0.5 = 0, so the box rests with its centre at 0.5. The 150 steps
  // are 3 s, far longer than the fall.
  EXPECT_NEAR(world.bodyPose(b).position.y, 0.5f, 0.05f);
}

TEST_F(Bodies, AttachedCollidersFollowTheBodyForRays) {
  BodyId b = addBox(at(0, 10));
  for (int i = 0; i < 25; ++i) world.step(kStep);
  const float y = world.bodyPose(b).position.y;
  auto hit = world.raycast(Ray{{0, 20, 0}, {0, -1, 0}}, 60);
  ASSERT_TRUE(hit);
  // The box has fallen for 0.5 s, so the ray must meet its top at the new height and not at 10.5.
  EXPECT_NEAR(hit->point.y, y + 0.5f, 1e-3f);
}

TEST_F(Bodies, BadMassIsClampedNotFatal) {
  BodyId b = world.addBody(bodyAt(at(0), -5));
  EXPECT_GT(world.mass(b), 0);
  world.setMass(b, std::nanf(""));
  // NaN compares false with everything, so this check also fails if the NaN were stored as the
  // mass.
  EXPECT_GT(world.mass(b), 0);
  world.addForce(b, {std::nanf(""), 0, 0}, ForceMode::Force);
  world.step(kStep);
  EXPECT_TRUE(std::isfinite(world.bodyPose(b).position.x));
}

}  // namespace
}  // namespace tp
