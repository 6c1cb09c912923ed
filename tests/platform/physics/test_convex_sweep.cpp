// SPDX-License-Identifier: MIT
// The capsule sweep leaves out triangles it cannot reach: the distance it
// judges them by, and sweeps that answer exactly as Bullet's own.
#include <gtest/gtest.h>

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <btBulletCollisionCommon.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "platform/physics/convex_sweep.h"
#include "platform/physics/segment_distance.h"

namespace tp {
namespace {

// Checks a segment-to-triangle distance against hand-worked values and against Bullet's GJK, then
// runs sweepConvex beside btCollisionWorld's own convexSweepTest over a generated triangle mesh.
// Each Case supplies the segment ends p and q and the expected distance for one run of the
// parameterised test. The two random tests use fixed seeds and count how often the interesting
// outcome occurs, so that they cannot pass on trivial input alone.
struct Case {
  const char* name;
  btVector3 p, q;
  float distance;
};

class SegmentTriangle : public ::testing::TestWithParam<Case> {};

// The triangle lies on the floor: (0,0,0), (2,0,0), (0,0,2).
TEST_P(SegmentTriangle, DistanceToAFloorTriangle) {
  const Case& c = GetParam();
  EXPECT_NEAR(segmentTriangleDistance(c.p, c.q, {0, 0, 0}, {2, 0, 0}, {0, 0, 2}), c.distance, 1e-5f);
}

// Two worked values: PastACorner is nearest at its end (-1,0,-1), sqrt(1+1) from the corner at the
// origin. ThroughThePlaneBesideIt crosses the floor at (3,0,3), outside the triangle, and the
// nearest point of the long edge is (1,0,1), so sqrt(4+4). APoint has p equal to q, a segment of
// no length.
INSTANTIATE_TEST_SUITE_P(
    Physics, SegmentTriangle,
    ::testing::Values(Case{"LevelOverTheFace", {0.2f, 1, 0.2f}, {0.6f, 1, 0.4f}, 1},
                      Case{"ThroughTheFace", {0.5f, 1, 0.5f}, {0.5f, -1, 0.5f}, 0},
                      Case{"StandingOnTheFace", {0.5f, 0, 0.5f}, {0.5f, 2, 0.5f}, 0},
                      Case{"PastACorner", {-1, 0, -1}, {-3, 0, -3}, std::sqrt(2.0f)},
                      Case{"AcrossTheLongEdgeAbove", {0, 1, 0}, {3, 1, 3}, 1},
                      Case{"SkewOverAnEdge", {1, 1, -1}, {1, -1, -1}, 1},
                      Case{"ThroughThePlaneBesideIt", {3, 1, 3}, {3, -1, 3}, std::sqrt(8.0f)},
                      Case{"APoint", {0.5f, 3, 0.5f}, {0.5f, 3, 0.5f}, 3}),
    [](const auto& info) { return std::string(info.param.name); });

// Bullet's GJK stops once it is close, so its distance is never short of the
// true one and mostly equal to it. Ours must never be longer: a triangle judged
// farther than it is would be left out of a sweep that hits it.
TEST(SegmentTriangle, NeverFartherThanBulletsDistanceAndMostlyTheSame) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> u(-2, 2);
  auto point = [&] { return btVector3(u(rng), u(rng), u(rng)); };
  int same = 0;
  constexpr int kPairs = 2000;
  for (int i = 0; i < kPairs; ++i) {
    const btVector3 p = point(), q = point(), a = point(), b = point(), c = point();
    btConvexHullShape segment;
    // Passing false puts off recomputing the hull's bounds until the second point is in.
    segment.addPoint(p, false);
    segment.addPoint(q);
    segment.setMargin(0);
    btTriangleShape triangle(a, b, c);
    triangle.setMargin(0);
    btGjkEpaSolver2::sResults r;
    // Distance returns false when it finds no gap between the shapes, and r.distance is then no
    // separation to compare with, so such a pair counts as 0.
    const bool apart = btGjkEpaSolver2::Distance(&segment, btTransform::getIdentity(), &triangle,
                                                 btTransform::getIdentity(), btVector3(1, 0, 0), r);
    const float bullets = apart ? r.distance : 0.0f;
    const float ours = segmentTriangleDistance(p, q, a, b, c);
    ASSERT_LE(ours, bullets + 2e-4f) << "pair " << i;
    // The assertion above already bounds ours from the other side, so a counted pair agrees to
    // about a millimetre.
    same += ours > bullets - 1e-3f;
  }
  // More than 1900 of the 2000 pairs must agree. Without this, a function that returned 0 for
  // every pair would pass the upper bound.
  EXPECT_GT(same, kPairs * 95 / 100);
}

/// A bumpy 8 m floor of triangles with a low wall across it, and Bullet's
/// world to sweep a capsule through it.
struct BumpyFloor : ::testing::Test {
  static constexpr int kCells = 16;
  // Bullet reads these two vectors through raw pointers, so they must not grow once the
  // constructor has handed them over. Members are destroyed in reverse order: the world goes
  // before the floor object, mesh, arrays and vectors it refers to.
  std::vector<btVector3> vertices;
  std::vector<int> indices;
  std::unique_ptr<btTriangleIndexVertexArray> arrays;
  std::unique_ptr<btBvhTriangleMeshShape> mesh;
  btCollisionObject floor;
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  btCollisionWorld world{&dispatcher, &broadphase, &configuration};
  // Bullet's height runs between the centres of the end spheres, so the capsule is 1.3 + 2 * 0.35
  // = 2 m tall.
  btCapsuleShape capsule{0.35f, 1.3f};

  BumpyFloor() {
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> bump(0, 0.15f);
    for (int z = 0; z <= kCells; ++z)
      for (int x = 0; x <= kCells; ++x) {
        // Raises the middle column of vertices in rows 4 to 11, a ridge that slopes down to the
        // neighbouring columns.
        const float wall = x == kCells / 2 && z > 3 && z < 12 ? 0.8f : 0.0f;
        vertices.emplace_back(x * 0.5f - 4, bump(rng) + wall, z * 0.5f - 4);
      }
    for (int z = 0; z < kCells; ++z)
      for (int x = 0; x < kCells; ++x) {
        // A row holds 17 vertices, so the first cell gives triangles 0,17,1 and 1,17,18, both
        // wound to face up.
        const int i = z * (kCells + 1) + x;
        for (int k : {i, i + kCells + 1, i + 1, i + 1, i + kCells + 1, i + kCells + 2}) indices.push_back(k);
      }
    btIndexedMesh part;
    part.m_numTriangles = static_cast<int>(indices.size() / 3);
    part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(indices.data());
    part.m_triangleIndexStride = 3 * sizeof(int);
    part.m_numVertices = static_cast<int>(vertices.size());
    part.m_vertexBase = reinterpret_cast<const unsigned char*>(vertices.data());
    part.m_vertexStride = sizeof(btVector3);
    arrays = std::make_unique<btTriangleIndexVertexArray>();
    arrays->addIndexedMesh(part);
    mesh = std::make_unique<btBvhTriangleMeshShape>(arrays.get(), true);
    floor.setCollisionShape(mesh.get());
    floor.setWorldTransform(btTransform(btQuaternion(btVector3(0, 1, 0), 0.3f), btVector3(0.2f, 0, -0.1f)));
    world.addCollisionObject(&floor);
    world.updateAabbs();
  }
};

TEST_F(BumpyFloor, SweepsAnswerAsBulletsOwn) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> across(-3.5f, 3.5f), height(0.8f, 1.4f), step(-0.3f, 0.3f);
  int hits = 0;
  for (int i = 0; i < 1500; ++i) {
    // Every seventh sweep tilts the capsule, so that upright ones are not the only case compared.
    const btQuaternion turn(btVector3(1, 0, 0), i % 7 == 0 ? 0.4f : 0.0f);
    const btTransform from(turn, btVector3(across(rng), height(rng), across(rng)));
    btTransform to = from;
    to.setOrigin(from.getOrigin() + btVector3(step(rng), step(rng) - 0.1f, step(rng)));
    // Each sweep needs its own callback: it holds the closest fraction so far, and a shared one
    // would let the first sweep's hit cut the second short.
    btCollisionWorld::ClosestConvexResultCallback ours(from.getOrigin(), to.getOrigin());
    btCollisionWorld::ClosestConvexResultCallback bullets(from.getOrigin(), to.getOrigin());
    sweepConvex(world, capsule, from, to, ours);
    world.convexSweepTest(&capsule, from, to, bullets);
    ASSERT_EQ(ours.hasHit(), bullets.hasHit()) << "sweep " << i;
    if (!bullets.hasHit()) continue;
    ++hits;
    EXPECT_NEAR(ours.m_closestHitFraction, bullets.m_closestHitFraction, 1e-6f) << "sweep " << i;
    EXPECT_LT(ours.m_hitNormalWorld.distance(bullets.m_hitNormalWorld), 1e-4f) << "sweep " << i;
  }
  EXPECT_GT(hits, 300) << "the sweeps should reach the floor often";
  EXPECT_LT(hits, 1400) << "and miss it often";
}

}  // namespace
}  // namespace tp
