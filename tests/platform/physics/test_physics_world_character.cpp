// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "world_shapes.h"

namespace tp {
namespace {

using namespace tp::test;

/// A capsule (radius 0.5, height 2) standing at the origin, a wall whose
/// near face is at x = 2, a floor and a trigger zone in the way.
struct Walker : ::testing::Test {
  PhysicsWorld world;
  ColliderId wall = world.addCollider(collider(box({1, 4, 20}), at(2.5f, 1)));
  ColliderId floor = world.addCollider(collider(box({40, 1, 40}), at(0, -1.5f)));
  ColliderId zone = world.addCollider(collider(box({1, 1, 1}), at(-2, 0.5f, 0), true));
  ColliderId body = world.addCollider(collider(capsule(0.5f, 2), at(0)));
};

TEST_F(Walker, WallStopsTheCapsule) {
  CharacterMoveResult r = world.moveCharacter(body, {5, 0, 0});
  EXPECT_TRUE(r.sides);
  EXPECT_NEAR(world.pose(body).position.x, 1.5f, 0.02f);
  EXPECT_LE(world.pose(body).position.x, 1.5f);
  // Pushing on keeps it there.
  world.moveCharacter(body, {1, 0, 0});
  EXPECT_NEAR(world.pose(body).position.x, 1.5f, 0.02f);
}

TEST_F(Walker, DiagonalMoveIntoTheWallSlidesAlongIt) {
  world.moveCharacter(body, {1.4f, 0, 0});
  CharacterMoveResult r = world.moveCharacter(body, {2, 0, 2});
  EXPECT_TRUE(r.sides);
  Pose p = world.pose(body);
  EXPECT_NEAR(p.position.x, 1.5f, 0.02f);
  EXPECT_NEAR(p.position.z, 2.0f, 0.05f);
}

TEST_F(Walker, FreeMoveGoesAllTheWayAndTriggersDoNotBlock) {
  CharacterMoveResult r = world.moveCharacter(body, {-4, 0, 0});
  EXPECT_FALSE(r.sides || r.below || r.above);
  EXPECT_NEAR(world.pose(body).position.x, -4, 1e-4f);
}

TEST_F(Walker, MovingDownOntoTheFloorIsGrounded) {
  CharacterMoveResult r = world.moveCharacter(body, {0, -3, 0});
  EXPECT_TRUE(r.below);
  EXPECT_NEAR(world.pose(body).position.y, 0.0f, 0.02f);  // capsule bottom on the floor top at -1
  r = world.moveCharacter(body, {1, 0, 0});
  EXPECT_FALSE(r.below);
  EXPECT_NEAR(world.pose(body).position.x, 1.0f, 1e-3f);
}

TEST_F(Walker, CapsuleWalkingIntoAZoneEntersIt) {
  world.step(0.02f);
  EXPECT_EQ(phases(world), "");
  world.moveCharacter(body, {-2, 0, 0});
  world.step(0.02f);
  EXPECT_EQ(phases(world), "E");
  ASSERT_EQ(world.contactEvents().size(), 1u);
  EXPECT_EQ(world.contactEvents()[0].a, zone);
}

}  // namespace
}  // namespace tp
