// SPDX-License-Identifier: MIT
// A scene's mesh colliders get their trees built on workers between the build and
// going live; what the colliders then find is what a tree built alone gives.
#include <gtest/gtest.h>

#include <functional>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/physics/mesh_shapes.h"
#include "platform/physics/physics.h"
#include "platform/physics/shape_colliders.h"
#include "platform/reflect/field_codec.h"
#include "platform/reflect/scene_loader.h"

namespace tp {
namespace {

/// A 2 x 2 quad facing -x at its owner.
std::shared_ptr<ColliderMesh> wall() {
  auto m = std::make_shared<ColliderMesh>();
  m->vertices = {{0, -1, -1}, {0, 1, -1}, {0, 1, 1}, {0, -1, 1}};
  m->indices = {0, 2, 1, 0, 3, 2};
  return m;
}

int treeNodes(const MeshShapeData& m) {
  return const_cast<btBvhTriangleMeshShape&>(*m.owner).getOptimizedBvh()->getQuantizedNodeArray().size();
}

TEST(MeshTreesAhead, ATreeBuiltAheadIsTheOneAskedForAndEqualTrianglesStillShareOne) {
  auto quad = wall(), copy = wall();
  const glm::vec3 one(1), tall(1, 3, 1);
  buildMeshShapesAhead({{quad, one}, {copy, one}, {quad, tall}});
  EXPECT_TRUE(buildingMeshShapeAhead(*copy, one));
  EXPECT_TRUE(buildingMeshShapeAhead(*quad, tall));
  EXPECT_FALSE(buildingMeshShapeAhead(*quad, glm::vec3(2)));
  auto a = sharedMeshShape(quad, one);
  EXPECT_FALSE(buildingMeshShapeAhead(*copy, one)) << "taken: the copy shares it";
  EXPECT_TRUE(buildingMeshShapeAhead(*quad, tall));
  auto b = sharedMeshShape(copy, one);
  auto t = sharedMeshShape(quad, tall);
  ASSERT_TRUE(a && a->owner && t && t->owner);
  EXPECT_EQ(a, b) << "the same triangles share one tree";
  EXPECT_NE(a, t);
  EXPECT_EQ(t->vertices[4], 3.0f) << "the second corner, scaled up";

  // The same triangles built alone, with no tree held or built ahead.
  const auto aheadVertices = a->vertices;
  const int aheadNodes = treeNodes(*a);
  a.reset();
  b.reset();
  auto alone = sharedMeshShape(wall(), one);
  EXPECT_EQ(alone->vertices, aheadVertices);
  EXPECT_EQ(treeNodes(*alone), aheadNodes);
}

TEST(MeshTreesAhead, WhatNoColliderTookIsDroppedByTheNextSceneAndAskingAgainBuildsIt) {
  auto quad = wall();
  buildMeshShapesAhead({{quad, glm::vec3(2)}});
  buildMeshShapesAhead({});  // the next scene: the first one's tree is dropped
  EXPECT_FALSE(buildingMeshShapeAhead(*quad, glm::vec3(2)));
  auto m = sharedMeshShape(quad, glm::vec3(2));
  ASSERT_TRUE(m && m->owner) << "built here when nothing waits";
  EXPECT_EQ(m->vertices[4], 2.0f);
}

/// A quad like wall() `up` metres higher, made where a freed mesh may have been (not
/// make_shared: its block would stay while anything holds a weak reference to it).
std::shared_ptr<ColliderMesh> raisedWall(float up) {
  std::shared_ptr<ColliderMesh> m(new ColliderMesh(*wall()));
  for (glm::vec3& v : m->vertices) v.y += up;
  return m;
}

/// Meshes come and go at the same few addresses (the allocator hands a freed block back):
/// a new mesh never finds what was found for a freed one, neither its checks nor its tree.
TEST(MeshTreesAhead, AMeshMadeWhereAFreedOneWasFindsNothingOfTheFreedOne) {
  const glm::vec3 one(1);
  std::vector<std::shared_ptr<const MeshShapeData>> kept;  // trees outlive their meshes
  for (int round = 0; round < 8; ++round) {
    SCOPED_TRACE(round);
    auto m = raisedWall(float(round));
    const bool broken = round % 2 == 1;
    if (broken) m->indices[2] = 9;
    ShapeDesc d;
    d.kind = ShapeKind::Mesh;
    d.mesh = m;
    EXPECT_EQ(shapeProblem(d), broken ? "mesh index 9 is out of range" : "");
    if (broken) continue;
    auto tree = sharedMeshShape(m, one);
    ASSERT_TRUE(tree && tree->owner);
    EXPECT_EQ(tree->vertices[1], float(round) - 1) << "the first corner's height, this mesh's";
    EXPECT_EQ(sharedMeshShape(m, one), tree) << "asked again, the same tree";
    kept.push_back(std::move(tree));
  }
}

TEST(MeshTreesAhead, ATreeBuiltAheadForAFreedMeshIsNotTakenByOneMadeWhereItWas) {
  const glm::vec3 one(1);
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE(round);
    buildMeshShapesAhead({{raisedWall(10.0f + float(round)), one}});  // the mesh goes, its tree is built
    auto m = raisedWall(float(round));
    auto tree = sharedMeshShape(m, one);
    ASSERT_TRUE(tree && tree->owner);
    EXPECT_EQ(tree->vertices[1], float(round) - 1) << "the first corner's height, this mesh's";
  }
  buildMeshShapesAhead({});
}

class MeshCollidersAhead : public ::testing::Test {
 protected:
  /// Built, its trees under way, then live.
  void loadScene(const char* json, const std::function<void(Scene&)>& built) {
    auto scene = SceneLoader::parse(Json::parse(json), "scenes/Test.json", "Test");
    built(*scene);
    engine.replaceActiveScene(std::move(scene));
    engine.step(1.0 / 60);
  }
  Engine engine;
  ScopedLogCapture log;
};

TEST_F(MeshCollidersAhead, ASceneLoadedCollidesAsBuiltAndABadMeshIsReportedOnceAsBefore) {
  // Walls along +x: one plain, one under a parent scaled 3 m tall, one hidden, one broken.
  loadScene(R"({"objects": [
    {"name": "Near", "position": [2, 0, 0], "components": [{"type": "MeshCollider",
      "vertices": [[0, -1, -1], [0, 1, -1], [0, 1, 1], [0, -1, 1]], "indices": [0, 2, 1, 0, 3, 2]}]},
    {"name": "Tall", "scale": [1, 3, 1], "children": [{"name": "Wall", "position": [4, 0, 0],
      "components": [{"type": "MeshCollider",
        "vertices": [[0, -1, -1], [0, 1, -1], [0, 1, 1], [0, -1, 1]], "indices": [0, 2, 1, 0, 3, 2]}]}]},
    {"name": "Hidden", "active": false, "position": [1, 0, 0], "components": [{"type": "MeshCollider",
      "vertices": [[0, -9, -9], [0, 9, -9], [0, 9, 9], [0, -9, 9]], "indices": [0, 2, 1, 0, 3, 2]}]},
    {"name": "Broken", "components": [{"type": "MeshCollider",
      "vertices": [[0, 0, 0], [0, 1, 0], [0, 1, 1]], "indices": [0, 1, 7]}]}]})",
            [](Scene& built) {
              auto ahead = [&](const char* path, glm::vec3 scale) {
                return buildingMeshShapeAhead(*built.findByPath(path)->getComponent<MeshCollider>()->mesh(), scale);
              };
              EXPECT_TRUE(ahead("Near", glm::vec3(1)));
              EXPECT_TRUE(ahead("Tall/Wall", glm::vec3(1, 3, 1))) << "at the scale it will be added at";
              EXPECT_FALSE(ahead("Hidden", glm::vec3(1))) << "what stays hidden costs nothing";
            });
  auto hitAt = [](float y) { return Physics::raycast(glm::vec3(0, y, 0), glm::vec3(1, 0, 0), 60); };
  ASSERT_TRUE(hitAt(0));
  EXPECT_EQ(hitAt(0)->gameObject->name(), "Near");
  EXPECT_NEAR(hitAt(0)->distance, 2, 1e-3f);
  ASSERT_TRUE(hitAt(2)) << "the scaled wall reaches 3 m up";
  EXPECT_EQ(hitAt(2)->gameObject->name(), "Wall");
  EXPECT_NEAR(hitAt(2)->distance, 4, 1e-3f);
  EXPECT_FALSE(hitAt(5)) << "the hidden wall is not in the world";
  EXPECT_EQ(log.count("MeshCollider on 'Broken': mesh index 7 is out of range; it collides with nothing"), 1);
  EXPECT_EQ(log.errorCount(), 1);

  GameObject* hidden = engine.activeScene().findByPath("Hidden");
  ASSERT_NE(hidden, nullptr);
  hidden->setActive(true);
  engine.step(1.0 / 60);
  ASSERT_TRUE(hitAt(5)) << "shown later, it builds its own tree";
  EXPECT_EQ(hitAt(5)->gameObject->name(), "Hidden");
}

}  // namespace
}  // namespace tp
