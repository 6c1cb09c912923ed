// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/nav/nav_mesh.h"
#include "platform/nav/nav_query.h"
#include "platform/nav/nav_scenes.h"

namespace tp {
namespace {

using navtest::addBlock;
using navtest::addFloor;
using navtest::addWall;

/// Walkable area keeps the agent radius from obstacles, and at most one cell
/// more where an obstacle's side falls inside a voxel.
void expectRadiusClearance(float distance) {
  EXPECT_GE(distance, 0.3f - 0.02f);
  EXPECT_LE(distance, 0.3f + NavBuildSettings{}.cellSize + 0.02f);
}

/// The shortest distance from p (x, z) to an axis-aligned rectangle.
float distanceToRect(glm::vec3 p, glm::vec2 center, glm::vec2 size) {
  const glm::vec2 d = glm::max(glm::abs(glm::vec2(p.x, p.z) - center) - size / 2.0f, glm::vec2(0.0f));
  return glm::length(d);
}

TEST(NavMeshBuild, FloorWithObstacleLeavesAHoleTheSizeOfTheObstaclePlusTheAgentRadius) {
  NavGeometry g;
  addFloor(g, {0, 0}, {10, 10});
  addBlock(g, {0, 0}, {2, 2});
  const auto mesh = NavMesh::build(g);
  ASSERT_TRUE(mesh);
  EXPECT_GT(mesh->polygonCount(), 0);
  const NavQuery query(*mesh);

  // Points inside the box snap out to its rim, one agent radius away.
  for (const glm::vec3 p : {glm::vec3(0.5f, 0, 0.5f), glm::vec3(0.8f, 0, 0.2f), glm::vec3(-0.5f, 0, -0.9f)}) {
    const auto onMesh = query.nearestPoint(p);
    ASSERT_TRUE(onMesh);
    expectRadiusClearance(distanceToRect(*onMesh, {0, 0}, {2, 2}));
  }
  // The floor surface is found at floor height, and open floor is walkable as it is.
  const auto open = query.nearestPoint({3, 0.5f, 3});
  ASSERT_TRUE(open);
  EXPECT_NEAR(open->x, 3.0f, 1e-3f);
  EXPECT_NEAR(open->z, 3.0f, 1e-3f);
  EXPECT_NEAR(open->y, 0.0f, 0.06f);
}

TEST(NavMeshBuild, KeepsWalkableAreaAgentRadiusAwayFromTheOuterEdgeAndWalls) {
  NavGeometry g;
  addFloor(g, {0, 0}, {10, 10});
  addWall(g, {0, -5}, {0, 5});
  const auto mesh = NavMesh::build(g);
  ASSERT_TRUE(mesh);
  const NavQuery query(*mesh);
  const auto nearWall = query.nearestPoint({0.05f, 0, 2});
  ASSERT_TRUE(nearWall);
  expectRadiusClearance(nearWall->x - 0.1f);  // from the wall's face, half its thickness off the axis
  const auto nearEdge = query.nearestPoint({4.95f, 0, 2});
  ASSERT_TRUE(nearEdge);
  expectRadiusClearance(5.0f - nearEdge->x);
}

TEST(NavMeshBuild, LowStepsAreClimbedButTallerOnesAreHoles) {
  struct Case {
    float height;
    bool walkedOver;
  };
  for (const Case c : {Case{0.3f, true}, Case{0.6f, false}}) {
    SCOPED_TRACE(c.height);
    NavGeometry g;
    addFloor(g, {0, 0}, {10, 10});
    // A step across the whole floor: the far side is only reachable over it.
    g.addBox({0, c.height / 2, 0}, {0.5f, c.height / 2, 5.0f}, NavArea::Walkable);
    const auto mesh = NavMesh::build(g);
    ASSERT_TRUE(mesh);
    EXPECT_EQ(NavQuery(*mesh).reachable({-3, 0, 0}, {3, 0, 0}), c.walkedOver);
  }
}

TEST(NavMeshBuild, AnOverheadBeamBlocksTheFloorUnderItOnlyBelowTheAgentsHeight) {
  struct Case {
    float underside;
    bool passes;
  };
  for (const Case c : {Case{1.5f, false}, Case{2.0f, true}}) {
    SCOPED_TRACE(c.underside);
    NavGeometry g;
    addFloor(g, {0, 0}, {10, 10});
    // A beam across the whole floor, solid like any collider (its top is walkable too).
    g.addBox({0, c.underside + 0.15f, 0}, {0.5f, 0.15f, 5.0f}, NavArea::Walkable);
    const auto mesh = NavMesh::build(g);
    ASSERT_TRUE(mesh);
    EXPECT_EQ(NavQuery(*mesh).reachable({-3, 0, 0}, {3, 0, 0}), c.passes);
  }
}

TEST(NavMeshBuild, FloorUnderALowCeilingIsNotWalkableButFloorUnderAHighOneIs) {
  struct Case {
    float underside;
    bool walkable;
  };
  for (const Case c : {Case{1.5f, false}, Case{2.2f, true}}) {
    SCOPED_TRACE(c.underside);
    NavGeometry g;
    addFloor(g, {0, 0}, {12, 12});
    // A thick 5 x 5 m slab overhead; its top is 2.0 m up or more, so only its
    // underside tells whether there is headroom below.
    g.addBox({0, c.underside + 0.25f, 0}, {2.5f, 0.25f, 2.5f}, NavArea::Walkable);
    const auto mesh = NavMesh::build(g);
    ASSERT_TRUE(mesh);
    const auto p = NavQuery(*mesh).nearestPoint({0, 0, 0});
    const bool onTheSpot = p && glm::length(glm::vec2(p->x, p->z)) < 0.01f && p->y < 0.5f;
    EXPECT_EQ(onTheSpot, c.walkable);
  }
}

TEST(NavMeshBuild, SlopesSteeperThanTheLimitAreNotWalkable) {
  for (const float degrees : {30.0f, 60.0f}) {
    SCOPED_TRACE(degrees);
    NavGeometry g;
    const glm::quat tilt = glm::angleAxis(glm::radians(degrees), glm::vec3(0, 0, 1));
    g.addBox({0, 0, 0}, {4, 0.1f, 4}, NavArea::Walkable, tilt);
    ScopedLogCapture log;
    const auto mesh = NavMesh::build(g);
    EXPECT_EQ(mesh != nullptr, degrees < 45.0f);
    EXPECT_EQ(log.errorCount(), degrees < 45.0f ? 0 : 1);
  }
}

TEST(NavMeshBuild, FailsWithOneErrorLineWhenThereIsNoWalkableFloor) {
  struct Case {
    const char* what;
    NavGeometry geometry;
    const char* message;
  };
  NavGeometry onlyObstacles;
  addBlock(onlyObstacles, {0, 0}, {4, 4});
  NavGeometry wallOnly;
  addWall(wallOnly, {-5, 0}, {5, 0});
  NavGeometry tooNarrow;  // a ledge thinner than the agent: nothing is left after erosion
  addFloor(tooNarrow, {0, 0}, {0.4f, 10});
  NavGeometry badIndices;
  badIndices.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
  badIndices.indices = {0, 1, 7};
  badIndices.areas = {NavArea::Walkable};
  Case cases[] = {
      {"empty", NavGeometry{}, "no geometry"},
      {"obstacles only", onlyObstacles, "no walkable floor"},
      {"walls only", wallOnly, "no walkable floor"},
      {"narrow ledge", tooNarrow, "no walkable floor wide enough"},
      {"bad indices", badIndices, "no geometry"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScopedLogCapture log;
    EXPECT_EQ(NavMesh::build(c.geometry, {}, "room"), nullptr);
    EXPECT_EQ(log.errorCount(), 1);
    EXPECT_TRUE(log.contains(c.message));
    EXPECT_TRUE(log.contains("room"));
  }
}

TEST(NavMeshBuild, DropsBadTrianglesWithAWarningAndBuildsFromTheRest) {
  NavGeometry g;
  addFloor(g, {0, 0}, {6, 6});
  g.vertices.push_back({NAN, 0, 0});
  const int nan = static_cast<int>(g.vertices.size()) - 1;
  g.indices.insert(g.indices.end(), {nan, 0, 1});
  g.areas.push_back(NavArea::Walkable);
  ScopedLogCapture log;
  const auto mesh = NavMesh::build(g);
  ASSERT_TRUE(mesh);
  EXPECT_TRUE(log.contains("dropped 1 triangle"));
  EXPECT_TRUE(NavQuery(*mesh).nearestPoint({0, 0, 0}));
}

TEST(NavMeshBuild, OutOfRangeSettingsFallBackToDefaultsWithAWarning) {
  NavGeometry g;
  addFloor(g, {0, 0}, {6, 6});
  NavBuildSettings bad;
  bad.cellSize = -1.0f;
  bad.agentMaxSlope = 95.0f;
  bad.tileSize = 3;
  ScopedLogCapture log;
  const auto mesh = NavMesh::build(g, bad);
  ASSERT_TRUE(mesh);
  EXPECT_EQ(mesh->settings().cellSize, NavBuildSettings{}.cellSize);
  EXPECT_EQ(mesh->settings().agentMaxSlope, NavBuildSettings{}.agentMaxSlope);
  EXPECT_EQ(mesh->settings().tileSize, NavBuildSettings{}.tileSize);
  EXPECT_TRUE(log.contains("cellSize"));
  EXPECT_TRUE(log.contains("agentMaxSlope"));
  EXPECT_TRUE(log.contains("tileSize"));
}

TEST(NavMeshBuild, AHugeFloorCoarsensTheCellsInsteadOfExhaustingMemory) {
  NavGeometry g;
  addFloor(g, {0, 0}, {2000, 2000});
  NavBuildSettings settings;
  settings.maxGridCells = 500.0 * 500.0;  // 4 m cells for this floor
  ScopedLogCapture log;
  const auto mesh = NavMesh::build(g, settings);
  ASSERT_TRUE(mesh);
  EXPECT_GE(mesh->settings().cellSize, 4.0f);
  EXPECT_TRUE(log.contains("cell size raised"));
  EXPECT_TRUE(NavQuery(*mesh).reachable({-900, 0, -900}, {900, 0, 900}));
}

TEST(NavMeshPatch, RebuildingAnAreaAddsAndRemovesObstacles) {
  NavGeometry open;
  addFloor(open, {0, 0}, {20, 8});
  NavGeometry blocked = open;
  addWall(blocked, {0, -4}, {0, 4});  // splits the floor in two

  auto mesh = NavMesh::build(open);
  ASSERT_TRUE(mesh);
  const NavQuery query(*mesh);
  const glm::vec3 west(-6, 0, 0), east(6, 0, 0);
  ASSERT_TRUE(query.reachable(west, east));
  const unsigned revision = mesh->revision();

  EXPECT_TRUE(mesh->rebuildArea(blocked, {-0.1f, 0, -4}, {0.1f, 2.5f, 4}));
  EXPECT_NE(mesh->revision(), revision);
  EXPECT_FALSE(query.reachable(west, east));
  EXPECT_EQ(query.findPath(west, east).status, NavPathStatus::Partial);

  EXPECT_TRUE(mesh->rebuildArea(open, {-0.1f, 0, -4}, {0.1f, 2.5f, 4}));
  EXPECT_TRUE(query.reachable(west, east));
}

TEST(NavMeshPatch, LeavesTilesOutsideTheChangedAreaAlone) {
  NavGeometry g = navtest::house();
  auto mesh = NavMesh::build(g);
  ASSERT_TRUE(mesh);
  const int tiles = mesh->tileCount();
  const int polys = mesh->polygonCount();
  // A patch with a box the same as before changes nothing, wherever it is.
  EXPECT_TRUE(mesh->rebuildArea(g, {-1, 0, -1}, {1, 1, 1}));
  EXPECT_EQ(mesh->tileCount(), tiles);
  EXPECT_EQ(mesh->polygonCount(), polys);
  // Dropping the furniture from the geometry frees the patched room's table
  // spot; the same table in a far room stays a hole.
  const NavQuery query(*mesh);
  const glm::vec3 nearTable(-17.5f, 0, -17.5f), farTable(12.5f, 0, 12.5f);
  auto displacement = [&](glm::vec3 p) {
    const glm::vec3 q = query.nearestPoint(p).value_or(glm::vec3(INFINITY));
    return glm::distance(glm::vec2(q.x, q.z), glm::vec2(p.x, p.z));
  };
  EXPECT_GT(displacement(nearTable), 0.7f);
  NavGeometry bare;
  navtest::addFloor(bare, {0, 0}, {40, 40});
  EXPECT_TRUE(mesh->rebuildArea(bare, {-20, 0, -20}, {-19, 1, -19}));
  EXPECT_LT(displacement(nearTable), 0.05f);
  EXPECT_GT(displacement(farTable), 0.7f);
}

}  // namespace
}  // namespace tp
