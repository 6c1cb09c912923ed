// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <vector>

#include "world_shapes.h"

namespace tp {
namespace {

using namespace tp::test;

/// A wall at x = 5 (1 m thick), a box around the origin, and a ray along +x.
struct RayScene : ::testing::Test {
  PhysicsWorld world;
  ColliderId wall = world.addCollider(collider(box({1, 4, 4}), at(5)));
  ColliderId inner = world.addCollider(collider(box({2, 2, 2}), at(0)));
  Ray alongX{{0, 0, 0}, {1, 0, 0}};
};

TEST_F(RayScene, RayFromInsideABoxPassesItAndStopsAtTheWall) {
  // The ray starts at the centre of the inner box, whose far side at x = 1 must not count as a
  // hit. The wall's near face is at 5 - 0.5 = 4.5, and its normal points back against the ray.
  auto hit = world.raycast(alongX, 60);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, wall);
  EXPECT_NEAR(hit->distance, 4.5f, 1e-3f);
  EXPECT_NEAR(hit->point.x, 4.5f, 1e-3f);
  EXPECT_NEAR(hit->normal.x, -1.0f, 1e-3f);
}

TEST_F(RayScene, WallBlocksWhatIsBehindIt) {
  ColliderId behind = world.addCollider(collider(box({1, 1, 1}), at(8)));
  auto hit = world.raycast(alongX, 60);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, wall);
  // With the wall off, the same ray reaches the box behind it, which shows that the wall hid it
  // and not the ray's length.
  world.setEnabled(wall, false);
  hit = world.raycast(alongX, 60);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, behind);
}

TEST_F(RayScene, RayShorterThanTheGapHitsNothing) {
  // The wall's face is 4.5 away, so the two lengths bracket it by 0.1 on each side.
  EXPECT_FALSE(world.raycast(alongX, 4.4f));
  EXPECT_TRUE(world.raycast(alongX, 4.6f));
}

TEST_F(RayScene, IgnoreRaycastLayerIsLeftOutUnlessTheMaskNamesIt) {
  world.setLayer(wall, kIgnoreRaycastLayer);
  EXPECT_FALSE(world.raycast(alongX, 60));
  auto hit = world.raycast(alongX, 60, kAllLayers);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, wall);
}

TEST_F(RayScene, LayerMaskSelectsLayers) {
  world.setLayer(wall, 8);
  // A mask holds one bit per layer, so layer 8 answers to 1u << 8 and not to the bit beside it.
  EXPECT_FALSE(world.raycast(alongX, 60, 1u << 9));
  EXPECT_TRUE(world.raycast(alongX, 60, 1u << 8));
}

TEST_F(RayScene, TriggersAreHitOnlyWhenTheSettingOrTheQuerySaysSo) {
  ColliderId zone = world.addCollider(collider(box({1, 1, 1}), at(2), true));
  // The zone's face at 1.5 is nearer than the wall's, so getting the wall means the zone was
  // skipped. The argument in a query wins over the world's setting in both directions.
  EXPECT_EQ(world.raycast(alongX, 60)->collider, wall);
  EXPECT_EQ(world.raycast(alongX, 60, kDefaultRaycastLayers, QueryTriggers::Collide)->collider, zone);
  world.setQueriesHitTriggers(true);
  EXPECT_EQ(world.raycast(alongX, 60)->collider, zone);
  EXPECT_EQ(world.raycast(alongX, 60, kDefaultRaycastLayers, QueryTriggers::Ignore)->collider, wall);
}

TEST_F(RayScene, RayFromInsideASphereOrCapsuleDoesNotHitIt) {
  // The inner box would be met at x = -1 by the second ray, at the same distance as the sphere,
  // and blur the result.
  world.setEnabled(inner, false);
  ColliderId ball = world.addCollider(collider(sphere(1), at(0)));
  ColliderId pill = world.addCollider(collider(capsule(0.5f, 3), at(0)));
  auto hit = world.raycast(alongX, 60);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, wall);
  // From outside, the same sphere is hit.
  hit = world.raycast(Ray{{-5, 0, 0}, {1, 0, 0}}, 60);
  ASSERT_TRUE(hit);
  EXPECT_TRUE(hit->collider == ball || hit->collider == pill);
  // From x = -5 the sphere's surface is 4 away and the capsule's 4.5, so the distance tells which
  // one was hit.
  EXPECT_NEAR(hit->distance, 4.0f, 1e-3f);
}

TEST_F(RayScene, RayInsideAClosedMeshSkipsItsBackFaces) {
  world.setEnabled(inner, false);
  // An inward-facing test is enough: a single quad facing -x at x = 2.
  auto quad = std::make_shared<ColliderMesh>();
  quad->vertices = {{2, -1, -1}, {2, 1, -1}, {2, 1, 1}, {2, -1, 1}};
  quad->indices = {0, 2, 1, 0, 3, 2};  // cross(b - a, c - a) points to -x
  ShapeDesc mesh;
  mesh.kind = ShapeKind::Mesh;
  mesh.mesh = quad;
  ColliderId front = world.addCollider(collider(mesh));
  auto hit = world.raycast(alongX, 60);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, front);
  EXPECT_NEAR(hit->distance, 2.0f, 1e-3f);
  // Coming from the other side the quad is a back face.
  hit = world.raycast(Ray{{3, 0, 0}, {-1, 0, 0}}, 60);
  // The wall lies behind this ray, and the inner box, which it would meet at x = 1, is off. Only
  // the quad could be hit.
  EXPECT_FALSE(hit);
}

/// Rays through a crowd of shapes made in shuffled order, some moved since:
/// each ray gets the nearest of the hits that each shape alone gives.
TEST(RayCrowd, EveryRayGetsTheNearestOfTheHitsEachColliderAloneGives) {
  PhysicsWorld world;
  // The fixed seed repeats the same crowd from run to run with one standard library. The
  // distributions and std::shuffle may give other values with another library, so no expected hit
  // is written down as a number.
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> along(1, 40), across(-1.5f, 1.5f), size(0.2f, 1.2f);
  auto quad = std::make_shared<ColliderMesh>();
  quad->vertices = {{0, -1, -1}, {0, -1, 1}, {0, 1, 1}, {0, 1, -1}};
  // Both windings are listed because a mesh is hit only from its front, and one of the rays comes
  // from the +x side.
  quad->indices = {0, 2, 1, 0, 3, 2, 0, 1, 2, 0, 2, 3};  // both faces
  ShapeDesc mesh;
  mesh.kind = ShapeKind::Mesh;
  mesh.mesh = quad;
  std::vector<ColliderId> crowd;
  for (int i = 0; i < 160; ++i) {
    // All four shapes are built each round and i % 4 picks one, which makes 40 of each kind.
    const ShapeDesc shapes[] = {box({size(rng), size(rng), size(rng)}), sphere(size(rng) / 2),
                                capsule(size(rng) / 3, 1.5f), mesh};
    crowd.push_back(world.addCollider(collider(shapes[i % 4], at(along(rng), across(rng), across(rng)))));
  }
  std::shuffle(crowd.begin(), crowd.end(), rng);
  // Moves 32 of the 160 after they were added, so rays must find colliders at their current place
  // and not only where they were created.
  for (std::size_t i = 0; i < crowd.size(); i += 5) world.setPose(crowd[i], at(along(rng), across(rng), across(rng)));
  world.step(1.0f / 50);

  // Some directions are not of unit length. That does not disturb the comparison, since both sides
  // use the same ray.
  const Ray rays[] = {{{0, 0, 0}, {1, 0, 0}},      {{0, 0.5f, -0.5f}, {1, 0, 0.02f}}, {{45, 0, 0}, {-1, 0, 0}},
                      {{0, -1, 1}, {1, 0.03f, -0.04f}}, {{20, 5, 0}, {0, -1, 0}},         {{0, 1.2f, 0}, {1, -0.05f, 0}}};
  for (const Ray& ray : rays) {
    SCOPED_TRACE(testing::Message() << "from " << ray.origin.x << ", " << ray.origin.y << ", " << ray.origin.z);
    std::optional<RayHit> nearest;
    for (ColliderId only : crowd) {
      // Leaves one collider on at a time, so each hit is found without any choice between
      // colliders. The nearest of them is the reference for the full query.
      for (ColliderId c : crowd) world.setEnabled(c, c == only);
      if (auto hit = world.raycast(ray, 60); hit && (!nearest || hit->distance < nearest->distance)) nearest = hit;
    }
    // The loop above ends with only the last collider on, so all must be switched on again before
    // the crowd is queried as a whole.
    for (ColliderId c : crowd) world.setEnabled(c, true);
    const auto hit = world.raycast(ray, 60);
    // Both may miss, but they must agree on it before either hit is read.
    ASSERT_EQ(hit.has_value(), nearest.has_value());
    if (!hit) continue;
    EXPECT_EQ(hit->collider, nearest->collider);
    EXPECT_FLOAT_EQ(hit->distance, nearest->distance);
  }
}

TEST_F(RayScene, DegenerateRaysHitNothing) {
  EXPECT_FALSE(world.raycast(Ray{{0, 0, 0}, {0, 0, 0}}, 60));
  // The wall stands in this ray's path, so these two misses come from the length alone, while the
  // one above comes from a direction of zero.
  EXPECT_FALSE(world.raycast(alongX, 0));
  EXPECT_FALSE(world.raycast(alongX, -1));
}

TEST(PhysicsWorldShapes, BadShapesAreReportedAndLeaveAnInertCollider) {
  struct Case {
    const char* what;
    ShapeDesc shape;
    const char* fragment;
  };
  ShapeDesc noMesh;
  noMesh.kind = ShapeKind::Mesh;
  ShapeDesc badIndex = noMesh;
  auto tri = std::make_shared<ColliderMesh>();
  tri->vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  tri->indices = {0, 1, 7};
  badIndex.mesh = tri;
  ShapeDesc flatScale = box({1, 1, 1});
  flatScale.scale = {1, 0, 1};
  ShapeDesc badAxis = capsule(0.5f, 2);
  badAxis.direction = 3;
  const Case cases[] = {
      {"mesh without mesh", noMesh, "no mesh"},
      {"index out of range", badIndex, "out of range"},
      {"negative box", box({1, -1, 1}), "degenerate"},
      {"zero scale", flatScale, "degenerate"},
      {"zero sphere", sphere(0), "degenerate"},
      {"nan sphere", sphere(std::nanf("")), "degenerate"},
      {"capsule axis", badAxis, "direction"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_NE(shapeProblem(c.shape).find(c.fragment), std::string::npos) << shapeProblem(c.shape);
    PhysicsWorld world;
    ColliderId id = world.addCollider(collider(c.shape, at(2)));
    // A bad shape still yields a valid id, only without a shape: rays pass it and stepping goes
    // on. A later setShape with a good box returns no problem text and makes the same id solid,
    // with its face at x = 1.5.
    EXPECT_TRUE(world.valid(id));
    EXPECT_FALSE(world.hasShape(id));
    EXPECT_FALSE(world.raycast(Ray{{0, 0, 0}, {1, 0, 0}}, 10));
    world.step(0.02f);
    EXPECT_TRUE(world.setShape(id, box({1, 1, 1})).empty());
    EXPECT_TRUE(world.raycast(Ray{{0, 0, 0}, {1, 0, 0}}, 10));
  }
}

TEST(PhysicsWorldShapes, ScaleAndCenterPlaceTheShape) {
  PhysicsWorld world;
  ShapeDesc s = box({1, 1, 1});
  s.center = {0, 1, 0};
  s.scale = {2, 2, 2};  // a 2 m box centred 2 m above the owner
  world.addCollider(collider(s, at(5)));
  auto hit = world.raycast(Ray{{0, 2, 0}, {1, 0, 0}}, 60);
  ASSERT_TRUE(hit);
  // The scale applies to the centre as well, so the box spans x from 4 to 6 and y from 1 to 3. Had
  // the centre been ignored, it would span y from -1 to 1 and the ray at -0.5 would hit.
  EXPECT_NEAR(hit->distance, 4.0f, 1e-3f);
  EXPECT_FALSE(world.raycast(Ray{{0, -0.5f, 0}, {1, 0, 0}}, 60));
}

/// Mesh colliders with the same triangles share one tree; each must still answer for
/// its own pose and scale, and outlive the others.
TEST(PhysicsWorldShapes, MeshCollidersOfTheSameTrianglesEachAnswerForTheirOwnPlaceAndScale) {
  PhysicsWorld world;
  auto wall = std::make_shared<ColliderMesh>();  // a 2 x 2 quad facing -x at the owner
  wall->vertices = {{0, -1, -1}, {0, 1, -1}, {0, 1, 1}, {0, -1, 1}};
  wall->indices = {0, 2, 1, 0, 3, 2};
  auto copy = std::make_shared<ColliderMesh>(*wall);  // the same triangles, another mesh
  ShapeDesc plain;
  plain.kind = ShapeKind::Mesh;
  plain.mesh = wall;
  ShapeDesc same = plain;
  same.mesh = copy;
  ShapeDesc tall = plain;
  tall.scale = {1, 3, 1};
  ColliderId near = world.addCollider(collider(plain, at(2)));
  ColliderId far = world.addCollider(collider(same, at(6)));
  ColliderId scaled = world.addCollider(collider(tall, at(4)));

  // The height picks the candidates: at 0 all three lie in the path at 2, 4 and 6, at 2 only the
  // scaled one, at 3.5 none.
  auto hitAt = [&](float y) { return world.raycast(Ray{{0, y, 0}, {1, 0, 0}}, 60); };
  ASSERT_TRUE(hitAt(0));
  EXPECT_EQ(hitAt(0)->collider, near);
  EXPECT_NEAR(hitAt(0)->distance, 2, 1e-3f);
  ASSERT_TRUE(hitAt(2)) << "the scaled copy reaches 3 m up, the others 1 m";
  EXPECT_EQ(hitAt(2)->collider, scaled);
  EXPECT_NEAR(hitAt(2)->distance, 4, 1e-3f);
  EXPECT_FALSE(hitAt(3.5f));

  world.removeCollider(near);
  world.removeCollider(scaled);
  ASSERT_TRUE(hitAt(0)) << "a collider keeps the tree it shares after the others go";
  EXPECT_EQ(hitAt(0)->collider, far);
  EXPECT_NEAR(hitAt(0)->distance, 6, 1e-3f);
  WorldTriangles t = world.triangles(far);
  // Triangles come back unindexed, 2 * 3 = 6 vertices, and in world space: x = 6 is this
  // collider's own pose and not that of another one with the same triangles.
  ASSERT_EQ(t.vertices.size(), 6u);
  for (glm::vec3 v : t.vertices) EXPECT_NEAR(v.x, 6, 1e-5f);

  // A new mesh of other triangles never takes a tree made for these.
  auto shifted = std::make_shared<ColliderMesh>(*wall);
  // The counts and indices stay the same and only the positions differ, so telling the meshes
  // apart takes more than comparing sizes. The new quad spans y from 9 to 11, and the ray at 0
  // passes below it.
  for (glm::vec3& v : shifted->vertices) v.y += 10;
  ShapeDesc other = plain;
  other.mesh = shifted;
  ColliderId up = world.addCollider(collider(other, at(3)));
  EXPECT_EQ(hitAt(0)->collider, far);
  ASSERT_TRUE(hitAt(10));
  EXPECT_EQ(hitAt(10)->collider, up);
}

TEST(PhysicsWorldShapes, BoxTrianglesCoverTheBoxInWorldSpace) {
  PhysicsWorld world;
  ColliderId id = world.addCollider(collider(box({2, 4, 6}), at(10, 0, 0)));
  WorldTriangles t = world.triangles(id);
  // Six faces of two triangles, three vertices each.
  ASSERT_EQ(t.vertices.size(), 36u);
  // The bounds start inside out, so the first vertex replaces both.
  glm::vec3 lo(1e9f), hi(-1e9f);
  for (auto v : t.vertices) {
    lo = glm::min(lo, v);
    hi = glm::max(hi, v);
  }
  EXPECT_NEAR(lo.x, 9, 1e-4f);
  EXPECT_NEAR(hi.x, 11, 1e-4f);
  EXPECT_NEAR(hi.y, 2, 1e-4f);
  EXPECT_NEAR(hi.z, 3, 1e-4f);
  // Every face points away from the centre.
  for (std::size_t i = 0; i < t.vertices.size(); i += 3) {
    // The cross product follows the winding. The box is convex, so a face points outwards exactly
    // when its normal agrees with the direction from the box's centre to the triangle's middle.
    glm::vec3 n = glm::cross(t.vertices[i + 1] - t.vertices[i], t.vertices[i + 2] - t.vertices[i]);
    glm::vec3 mid = (t.vertices[i] + t.vertices[i + 1] + t.vertices[i + 2]) / 3.0f;
    EXPECT_GT(glm::dot(n, mid - glm::vec3(10, 0, 0)), 0);
  }
}

}  // namespace
}  // namespace tp
