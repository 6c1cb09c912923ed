// SPDX-License-Identifier: MIT
// Sphere overlaps and line-of-sight tests against placed colliders.
#include <gtest/gtest.h>

#include <vector>

#include "world_shapes.h"

namespace tp {
namespace {

using namespace tp::test;

/// A 1 m box at x = 0, a sphere of radius 0.5 at x = 3, a capsule at x = 6,
/// a trigger box at x = 9 and a wall across z = 5.
struct OverlapScene : ::testing::Test {
  PhysicsWorld world;
  ColliderId cube = world.addCollider(collider(box({1, 1, 1}), at(0)));
  ColliderId ball = world.addCollider(collider(sphere(0.5f), at(3)));
  ColliderId pill = world.addCollider(collider(capsule(0.5f, 2), at(6)));
  ColliderId zone = world.addCollider(collider(box({1, 1, 1}), at(9), true));
  ColliderId wall = world.addCollider(collider(box({40, 4, 1}), at(0, 0, 5)));
};

struct SphereCase {
  const char* name;
  glm::vec3 center;
  float radius;
  std::vector<int> expected;  // 0 cube, 1 ball, 2 pill, 3 zone, 4 wall
};
// GoogleTest finds this overload by argument lookup and prints the name instead of raw bytes. The
// suites here have no name generator, so this is where a case's name shows up.
void PrintTo(const SphereCase& c, std::ostream* os) { *os << c.name; }

struct OverlapSphereCases : OverlapScene, ::testing::WithParamInterface<SphereCase> {};

TEST_P(OverlapSphereCases, FindTheCollidersItReaches) {
  const SphereCase& c = GetParam();
  // The order must match the numbers in SphereCase::expected, which index this array.
  const ColliderId ids[] = {cube, ball, pill, zone, wall};
  std::vector<ColliderId> expected;
  for (int i : c.expected) expected.push_back(ids[i]);
  // Vectors compare in order, so the colliders must come back in the order listed, which here is
  // the order they were added.
  EXPECT_EQ(world.overlapSphere(c.center, c.radius), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, OverlapSphereCases,
    ::testing::Values(SphereCase{"emptySpace", {1.5f, 0, -3}, 0.5f, {}},
                      SphereCase{"justShortOfTheCube", {1.2f, 0, 0}, 0.65f, {}},
                      SphereCase{"reachingIntoTheCube", {1.2f, 0, 0}, 0.75f, {0}},
                      SphereCase{"insideTheCube", {0, 0, 0}, 0.1f, {0}},
                      SphereCase{"betweenCubeAndBall", {1.5f, 0, 0}, 1.1f, {0, 1}},
                      SphereCase{"theCapsuleCap", {6, 1.4f, 0}, 0.5f, {2}},
                      SphereCase{"theTriggerIsLeftOutByDefault", {9, 0, 0}, 0.5f, {}},
                      SphereCase{"theWallFromAfar", {20, 0, 4}, 0.6f, {4}},
                      SphereCase{"bigEnoughForAllSolids", {3, 0, 2}, 5.5f, {0, 1, 2, 4}}));

TEST_F(OverlapScene, TriggersAndLayersAreFilteredAsForRays) {
  // Here the query itself asks for triggers; the next one gives no such argument and follows the
  // world's setting.
  EXPECT_EQ(world.overlapSphere({9, 0, 0}, 0.5f, kDefaultRaycastLayers, QueryTriggers::Collide),
            std::vector<ColliderId>{zone});
  world.setQueriesHitTriggers(true);
  EXPECT_EQ(world.overlapSphere({9, 0, 0}, 0.5f), std::vector<ColliderId>{zone});
  world.setLayer(cube, kIgnoreRaycastLayer);
  EXPECT_TRUE(world.overlapSphere({0, 0, 0}, 0.6f).empty());
  EXPECT_EQ(world.overlapSphere({0, 0, 0}, 0.6f, kAllLayers), std::vector<ColliderId>{cube});
}

TEST_F(OverlapScene, BadRadiusFindsNothing) {
  // The sphere is centred inside the cube, so an empty result can only come from the radius. NaN
  // needs its own case because a test for radius <= 0 lets it through.
  EXPECT_TRUE(world.overlapSphere({0, 0, 0}, 0).empty());
  EXPECT_TRUE(world.overlapSphere({0, 0, 0}, -1).empty());
  EXPECT_TRUE(world.overlapSphere({0, 0, 0}, std::numeric_limits<float>::quiet_NaN()).empty());
}

TEST_F(OverlapScene, ARemovedOrSwitchedOffColliderIsNoLongerFound) {
  world.setEnabled(cube, false);
  EXPECT_TRUE(world.overlapSphere({0, 0, 0}, 0.6f).empty());
  world.setEnabled(cube, true);
  // Switching off keeps the collider and its id, so the same id is found again; removal below is
  // final.
  EXPECT_EQ(world.overlapSphere({0, 0, 0}, 0.6f), std::vector<ColliderId>{cube});
  world.removeCollider(cube);
  EXPECT_TRUE(world.overlapSphere({0, 0, 0}, 0.6f).empty());
}

struct SightCase {
  const char* name;
  glm::vec3 from, to;
  bool clear;
};
void PrintTo(const SightCase& c, std::ostream* os) { *os << c.name; }

struct LineOfSightCases : OverlapScene, ::testing::WithParamInterface<SightCase> {};

TEST_P(LineOfSightCases, IsClearOnlyWhenNothingLiesBetween) {
  const SightCase& c = GetParam();
  EXPECT_EQ(world.lineOfSight(c.from, c.to), c.clear);
}

// The wall spans z = 4.5 to 5.5, so a line ending at 4.45 is clear and one ending at 5 has crossed
// the near face. The ball's radius is 0.5, so passing at 0.6 misses it. A collider the line starts
// inside does not block it, nor does a trigger, and a line of no length is clear.
INSTANTIATE_TEST_SUITE_P(
    Table, LineOfSightCases,
    ::testing::Values(SightCase{"openGround", {-5, 3, 0}, {15, 3, 0}, true},
                      SightCase{"throughTheWall", {0, 0, 3}, {0, 0, 8}, false},
                      SightCase{"endingJustShortOfTheWall", {0, 0, 3}, {0, 0, 4.45f}, true},
                      SightCase{"endingInsideTheWall", {0, 0, 3}, {0, 0, 5}, false},
                      SightCase{"acrossTheBall", {3, 0, -2}, {3, 0, 2}, false},
                      SightCase{"pastTheBall", {3, 0.6f, -2}, {3, 0.6f, 2}, true},
                      SightCase{"fromInsideTheCubeOut", {0, 0, 0}, {0, 0, -4}, true},
                      SightCase{"throughTheTrigger", {9, 0, -2}, {9, 0, 2}, true},
                      SightCase{"samePoint", {0, 0, 3}, {0, 0, 3}, true}));

TEST_F(OverlapScene, LineOfSightHonoursTheMask) {
  world.setLayer(wall, kIgnoreRaycastLayer);
  EXPECT_TRUE(world.lineOfSight({0, 0, 3}, {0, 0, 8}));
  // The same line is blocked again once the mask includes the wall's layer, so the wall was
  // skipped and not gone.
  EXPECT_FALSE(world.lineOfSight({0, 0, 3}, {0, 0, 8}, kAllLayers));
}

}  // namespace
}  // namespace tp
