// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "platform/nav/nav_mesh.h"
#include "platform/nav/nav_query.h"
#include "platform/nav/nav_scenes.h"

namespace tp {
namespace {

using navtest::addBlock;
using navtest::addFloor;
using navtest::addWall;

/// The least horizontal distance between the path's segments and a rectangle (x, z).
float clearance(const std::vector<glm::vec3>& corners, glm::vec2 center, glm::vec2 size) {
  float least = INFINITY;
  for (std::size_t i = 1; i < corners.size(); ++i) {
    for (int k = 0; k <= 200; ++k) {
      const glm::vec3 p = glm::mix(corners[i - 1], corners[i], k / 200.0f);
      const glm::vec2 d = glm::max(glm::abs(glm::vec2(p.x, p.z) - center) - size / 2.0f, glm::vec2(0.0f));
      least = std::min(least, glm::length(d));
    }
  }
  return least;
}

float distanceXZ(glm::vec3 a, glm::vec3 b) { return glm::distance(glm::vec2(a.x, a.z), glm::vec2(b.x, b.z)); }

class NavQueryRoom : public ::testing::Test {
 protected:
  void SetUp() override {
    NavGeometry g;
    addFloor(g, {0, 0}, {12, 12});
    addBlock(g, {0, 0}, {2, 6});  // a long box between the two ends
    addFloor(g, {30, 0}, {4, 4});  // an island nothing leads to
    mesh = NavMesh::build(g);
    ASSERT_TRUE(mesh);
    query = std::make_unique<NavQuery>(*mesh);
  }
  std::unique_ptr<NavMesh> mesh;
  std::unique_ptr<NavQuery> query;
};

TEST_F(NavQueryRoom, PathGoesRoundTheObstacleNeverThroughIt) {
  const glm::vec3 from(-4, 0, 0), to(4, 0, 0);
  const NavPath path = query->findPath(from, to);
  ASSERT_EQ(path.status, NavPathStatus::Complete);
  ASSERT_GE(path.corners.size(), 3u);  // it must turn at the box's corners
  EXPECT_NEAR(distanceXZ(path.corners.front(), from), 0.0f, 1e-3f);
  EXPECT_NEAR(distanceXZ(path.corners.back(), to), 0.0f, 1e-3f);
  EXPECT_NEAR(path.corners.front().y, 0.0f, 0.06f);  // on the floor, within a voxel
  // It keeps the agent radius from the box, less a little voxel slack.
  EXPECT_GT(clearance(path.corners, {0, 0}, {2, 6}), 0.25f);
  // Round the end of the box: longer than straight, shorter than a wide detour.
  EXPECT_GT(path.length(), 8.5f);
  EXPECT_LT(path.length(), 12.0f);
}

TEST_F(NavQueryRoom, ReportsEachWayAPathCanFail) {
  struct Case {
    const char* what;
    glm::vec3 from, to;
    NavPathStatus status;
  };
  const Case cases[] = {
      {"open floor", {-4, 0, -4}, {4, 0, 4}, NavPathStatus::Complete},
      {"onto the island", {-4, 0, 0}, {30, 0, 0}, NavPathStatus::Partial},
      {"end far off the mesh", {-4, 0, 0}, {15, 0, 0}, NavPathStatus::EndOffMesh},
      {"end high above the floor", {-4, 0, 0}, {4, 5, 0}, NavPathStatus::EndOffMesh},
      {"start off the mesh", {-20, 0, 0}, {4, 0, 0}, NavPathStatus::StartOffMesh},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const NavPath path = query->findPath(c.from, c.to);
    EXPECT_EQ(path.status, c.status);
    EXPECT_EQ(query->reachable(c.from, c.to), c.status == NavPathStatus::Complete);
  }
}

TEST_F(NavQueryRoom, PartialPathEndsAtTheNearestReachablePoint) {
  const NavPath path = query->findPath({-4, 0, 0}, {30, 0, 0});
  ASSERT_EQ(path.status, NavPathStatus::Partial);
  ASSERT_FALSE(path.corners.empty());
  EXPECT_NEAR(path.corners.back().x, 6.0f - 0.3f, 0.15f);  // the east rim of the main floor
}

TEST_F(NavQueryRoom, NearestPointSnapsNearbyPointsAndRejectsFarOnes) {
  // Inside the box at a character's middle height: out to the rim, a radius away.
  const auto inside = query->nearestPoint({0.5f, 0.9f, 0});
  ASSERT_TRUE(inside);
  EXPECT_GE(inside->x, 1.28f);
  EXPECT_LE(inside->x, 1.3f + NavBuildSettings{}.cellSize + 0.02f);
  EXPECT_NEAR(inside->z, 0.0f, 1e-3f);
  // Farther than the search box from any floor: off the mesh.
  EXPECT_FALSE(query->nearestPoint({0, 0.9f, 0}));
  EXPECT_FALSE(query->nearestPoint({0, 0, 9}));
}

TEST(NavQueryDoors, PassesADoorWiderThanTheAgentAndNotANarrowerOne) {
  struct Case {
    float door;
    bool passes;
  };
  for (const Case c : {Case{1.0f, true}, Case{0.4f, false}}) {
    SCOPED_TRACE(c.door);
    NavGeometry g;
    addFloor(g, {0, 0}, {10, 10});
    addWall(g, {0, -5}, {0, 5}, c.door);
    const auto mesh = NavMesh::build(g);
    ASSERT_TRUE(mesh);
    const NavQuery query(*mesh);
    const NavPath path = query.findPath({-3, 0, 3}, {3, 0, 3});
    EXPECT_EQ(path.complete(), c.passes);
    if (c.passes) {
      // Through the gap: every corner near the wall lies within the door opening.
      for (const glm::vec3& p : path.corners)
        if (std::abs(p.x) < 0.5f) {
          EXPECT_LT(std::abs(p.z), c.door / 2);
        }
    }
  }
}

TEST(NavQueryHouse, EveryPartitionCrossesTheHouseThroughItsDoors) {
  for (const NavPartition partition : {NavPartition::Layers, NavPartition::Watershed, NavPartition::Monotone}) {
    SCOPED_TRACE(static_cast<int>(partition));
    NavBuildSettings settings;
    settings.partition = partition;
    const auto mesh = NavMesh::build(navtest::house(), settings);
    ASSERT_TRUE(mesh);
    const NavQuery query(*mesh);
    const NavPath path = query.findPath({-18, 0, -18}, {18, 0, 18});
    ASSERT_TRUE(path.complete());
    // Six doors lie between opposite corner rooms: the walk zigzags through
    // them, longer than the diagonal, and crosses no wall on the way.
    EXPECT_GT(path.length(), glm::distance(glm::vec2(-18), glm::vec2(18)) + 1.0f);
    EXPECT_LT(path.length(), 80.0f);
    for (std::size_t i = 1; i < path.corners.size(); ++i) {
      const glm::vec3 a = path.corners[i - 1], b = path.corners[i];
      for (const float wall : {-10.0f, 0.0f, 10.0f}) {
        // Crossing the wall line x = wall: only through its door (z within 0.6 m of a room's middle).
        if ((a.x - wall) * (b.x - wall) < 0) {
          const float z = a.z + (b.z - a.z) * (wall - a.x) / (b.x - a.x);
          EXPECT_LT(std::abs(std::fmod(z + 20.0f, 10.0f) - 5.0f), 0.6f) << "through the wall x = " << wall;
        }
        if ((a.z - wall) * (b.z - wall) < 0) {
          const float x = a.x + (b.x - a.x) * (wall - a.z) / (b.z - a.z);
          EXPECT_LT(std::abs(std::fmod(x + 20.0f, 10.0f) - 5.0f), 0.6f) << "through the wall z = " << wall;
        }
      }
    }
  }
}

}  // namespace
}  // namespace tp
