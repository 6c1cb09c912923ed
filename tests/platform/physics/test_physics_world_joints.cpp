// SPDX-License-Identifier: MIT
// Joints between two bodies: held at the pivot, within their limits, gone with a body.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "world_shapes.h"

namespace tp {
namespace {

using namespace tp::test;

/// A kinematic anchor at (0, 5, 0) and a 1 kg ball hanging 1 m to its side.
struct Pendulum : ::testing::Test {
  PhysicsWorld world;
  BodyId anchor = world.addBody(bodyAt(at(0, 5, 0), 1, true));
  BodyId ball = world.addBody(bodyAt(at(1, 5, 0)));
  ColliderId ballShape = world.addCollider(collider(sphere(0.2f), at(1, 5, 0)));
  Pendulum() { world.attach(ballShape, ball, Pose{}); }
  void steps(int n) {
    for (int i = 0; i < n; ++i) world.step(1.0f / 60);
  }
};

TEST_F(Pendulum, AConeTwistJointSwingsTheBallAtItsDistance) {
  JointDesc d;
  d.parent = anchor;
  d.child = ball;
  d.frame = at(0, 5, 0);  // the pivot at the anchor, twist axis towards the ball
  d.swingDegrees = 180;
  JointId j = world.addJoint(d);
  ASSERT_TRUE(world.valid(j));
  steps(30);
  const glm::vec3 p = world.bodyPose(ball).position;
  EXPECT_LT(p.y, 4.9f) << "it swung down";
  EXPECT_NEAR(glm::distance(p, glm::vec3(0, 5, 0)), 1.0f, 0.05f);
  EXPECT_LT(world.jointGap(j), 0.05f);
}

TEST_F(Pendulum, AHingeKeepsTheBallInItsPlaneAndWithinItsLimits) {
  JointDesc d;
  d.kind = JointKind::Hinge;
  d.parent = anchor;
  d.child = ball;
  d.frame = at(0, 5, 0);  // turns about z: the ball swings in the x-y plane
  d.lowDegrees = -45;
  d.highDegrees = 45;
  ASSERT_TRUE(world.valid(world.addJoint(d)));
  world.setVelocity(ball, {0, 0, 3});  // a push out of the plane
  steps(120);
  const glm::vec3 p = world.bodyPose(ball).position;
  EXPECT_NEAR(p.z, 0.0f, 0.05f);
  const float swing = glm::degrees(std::atan2(5.0f - p.y, p.x));
  EXPECT_LT(swing, 50.0f) << "held at the limit";
  EXPECT_GT(swing, 30.0f) << "it swung";
}

TEST_F(Pendulum, RemovingABodyRemovesItsJointsAndTheOtherFalls) {
  JointDesc d;
  d.parent = anchor;
  d.child = ball;
  d.frame = at(0, 5, 0);
  JointId j = world.addJoint(d);
  world.removeBody(anchor);
  EXPECT_FALSE(world.valid(j));
  steps(30);
  EXPECT_LT(world.bodyPose(ball).position.y, 4.0f);
}

TEST_F(Pendulum, AJointNeedsTwoLiveDistinctBodies) {
  JointDesc d;
  d.parent = anchor;
  d.child = anchor;
  EXPECT_FALSE(world.valid(world.addJoint(d)));
  d.child = BodyId{};
  EXPECT_FALSE(world.valid(world.addJoint(d)));
}

/// Two 1 m boxes floating half inside each other: unless a joint holds them,
/// their contact pushes them apart.
struct Overlapping {
  const char* name;
  bool jointed;
};

class OverlappingBoxes : public ::testing::TestWithParam<Overlapping> {};

TEST_P(OverlappingBoxes, OnlyTheTwoBodiesOfAJointPassThroughEachOther) {
  PhysicsWorld world;
  world.setGravity({0, 0, 0});
  BodyId a = world.addBody(bodyAt(at(0, 5, 0)));
  BodyId b = world.addBody(bodyAt(at(0.5f, 5, 0)));
  world.attach(world.addCollider(collider(box({1, 1, 1}), at(0, 5, 0))), a, Pose{});
  world.attach(world.addCollider(collider(box({1, 1, 1}), at(0.5f, 5, 0))), b, Pose{});
  if (GetParam().jointed) {
    JointDesc d;
    d.parent = a;
    d.child = b;
    d.frame = at(0.25f, 5, 0);
    ASSERT_TRUE(world.valid(world.addJoint(d)));
  }
  for (int i = 0; i < 60; ++i) world.step(1.0f / 60);
  const float apart = glm::distance(world.bodyPose(a).position, world.bodyPose(b).position);
  if (GetParam().jointed) EXPECT_NEAR(apart, 0.5f, 0.02f) << "the joint's bodies pushed each other";
  else EXPECT_GT(apart, 0.7f) << "free bodies stayed inside each other";
}

INSTANTIATE_TEST_SUITE_P(Physics, OverlappingBoxes,
                         ::testing::Values(Overlapping{"Jointed", true}, Overlapping{"Free", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tp
