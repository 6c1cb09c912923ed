// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <filesystem>

#include <unistd.h>

#include "platform/core/engine.h"
#include "platform/physics/mesh_shapes.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/shape_colliders.h"
#include "platform/reflect/field_codec.h"
#include "platform/reflect/scene_loader.h"
#include "platform/render/model.h"
#include "platform/render/model_fixture.h"

namespace tp {
namespace {

/// The tiny model as "Tiny" in a models folder of the test's own; its
/// "Crate" is a 1 m square on the floor with a "Lid" square 0.5 m above.
class ModelColliders : public ::testing::Test {
 protected:
  // The folder name joins the process id and the running test's name, so tests run side by side in
  // separate processes do not overwrite each other's Tiny.glb.
  ModelColliders() {
    dir = std::filesystem::temp_directory_path() /
          ("tp_model_colliders_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir);
    Model::cache().setDirectory(dir);
    // An ASSERT returns from its function, which a constructor does not allow, so a failed write
    // is only recorded here and the test body still runs.
    EXPECT_TRUE(test::TinyModel().write(dir / "Tiny.glb"));
  }
  // The cache is reached through a static function and outlives the fixture, so its directory is
  // reset before the folder goes. The engine, a member, is destroyed only after this body has run.
  ~ModelColliders() override {
    Model::cache().setDirectory({});
    std::filesystem::remove_all(dir);
  }
  // Only swaps the scene in, without stepping the engine. Tests that cast rays step once first; a
  // collider's mesh() can be read straight away.
  void loadScene(const char* json) {
    engine.replaceActiveScene(SceneLoader::parse(Json::parse(json), "scenes/Test.json", "Test"));
  }

  std::filesystem::path dir;
  Engine engine;
};

TEST_F(ModelColliders, AMeshColliderTakesTheTrianglesItsRendererDraws) {
  loadScene(R"({"objects": [{"name": "Crate", "components": [
    {"type": "MeshRenderer", "model": "Tiny", "node": "Crate"}, {"type": "MeshCollider"}]}]})");
  GameObject* crate = GameObject::find("Crate");
  auto mesh = crate->getComponent<MeshCollider>()->mesh();
  ASSERT_NE(mesh, nullptr);
  // Two squares of four corners each, and two triangles per square make the 12 indices below. The
  // crate's corners come first, so corner 4 is the lid's first.
  ASSERT_EQ(mesh->vertices.size(), 8u) << "the crate and its lid";
  EXPECT_EQ(mesh->indices.size(), 12u);
  EXPECT_EQ(mesh->vertices[4], glm::vec3(-0.5f, 0.5f, -0.5f)) << "the lid sits on its node";
  EXPECT_EQ(crate->getComponent<MeshCollider>()->mesh(), mesh) << "the same mesh while the model is the same";
}

TEST_F(ModelColliders, RaysStopWhereTheModelIsDrawnAndPassWhereItIsNot) {
  loadScene(R"({"objects": [{"name": "Crate", "position": [0, 0, 3], "components": [
    {"type": "MeshRenderer", "model": "Tiny", "node": "Crate"}, {"type": "MeshCollider"}]}]})");
  engine.step(1.0 / 60);
  // The ray is 0.2 m off the centre, within the squares' half width of 0.5 m. It would meet the
  // lid at 0.5 before the crate at 0.
  auto lid = Physics::raycast(glm::vec3(0.2f, 2, 3.2f), glm::vec3(0, -1, 0), 10);
  ASSERT_TRUE(lid);
  EXPECT_NEAR(lid->point.y, 0.5f, 1e-3) << "the lid, the first surface down";
  EXPECT_FALSE(Physics::raycast(glm::vec3(0.8f, 2, 3.2f), glm::vec3(0, -1, 0), 10)) << "beside the crate";
}


/// Walls and furniture repeat one model node many times over: they share its triangles
/// and, at the same scale, its tree; another node, subtree or scale gets its own.
TEST_F(ModelColliders, CollidersOnOneModelNodeShareItsTrianglesAndAtOneScaleItsTree) {
  loadScene(R"({"objects": [
    {"name": "A", "position": [0, 0, 3], "components": [
      {"type": "MeshRenderer", "model": "Tiny", "node": "Crate"}, {"type": "MeshCollider"}]},
    {"name": "B", "position": [3, 0, 3], "components": [
      {"type": "MeshRenderer", "model": "Tiny", "node": "Crate"}, {"type": "MeshCollider"}]},
    {"name": "Bare", "position": [6, 0, 3], "components": [
      {"type": "MeshRenderer", "model": "Tiny", "node": "Crate", "subtree": false}, {"type": "MeshCollider"}]},
    {"name": "Big", "position": [9, 0, 3], "scale": [2, 2, 2], "components": [
      {"type": "MeshRenderer", "model": "Tiny", "node": "Crate"}, {"type": "MeshCollider"}]}]})");
  engine.step(1.0 / 60);
  auto meshOf = [](const char* name) { return GameObject::find(name)->getComponent<MeshCollider>()->mesh(); };
  // Asks for the tree by mesh and world scale, the pair that decides sharing. In the comparisons
  // below both returned pointers live until the end of the statement, so equal addresses mean one
  // tree, not a reused block.
  auto treeOf = [&](const char* name) {
    return sharedMeshShape(meshOf(name), GameObject::find(name)->node().lossyScale());
  };
  EXPECT_EQ(meshOf("A"), meshOf("B"));
  EXPECT_EQ(meshOf("A"), meshOf("Big")) << "the same node, whatever the scale";
  ASSERT_NE(meshOf("Bare"), meshOf("A"));
  EXPECT_EQ(meshOf("Bare")->vertices.size(), 4u) << "the crate without its lid";
  EXPECT_EQ(treeOf("A"), treeOf("B"));
  ASSERT_NE(treeOf("Big"), treeOf("A"));
  // The tree's vertices are a flat list of floats, three to a corner: 13 is 4 * 3 + 1, the height
  // of corner 4, and 0.5 scaled by 2 gives 1.
  EXPECT_EQ(treeOf("Big")->vertices[13], 1.0f) << "the lid's corner, scaled twice as high";

  struct Case {
    float x;
    float top;  // the first surface down
  };
  // Bare has no lid, so its ray goes on to the crate at 0; Big's lid is at 0.5 * 2 = 1. This
  // checks that shared trees still collide at each object's own position.
  for (const Case c : {Case{0, 0.5f}, Case{3, 0.5f}, Case{6, 0}, Case{9, 1}}) {
    SCOPED_TRACE(c.x);
    auto hit = Physics::raycast(glm::vec3(c.x + 0.2f, 3, 3.2f), glm::vec3(0, -1, 0), 10);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.y, c.top, 1e-3);
  }
}

/// A model read again is another model, even where the first one lay in memory.
TEST_F(ModelColliders, AModelReadAgainGivesItsOwnTriangles) {
  const char* scene = R"({"objects": [{"name": "Crate", "components": [
    {"type": "MeshRenderer", "model": "Tiny", "node": "Crate"}, {"type": "MeshCollider"}]}]})";
  loadScene(scene);
  engine.step(1.0 / 60);
  EXPECT_FLOAT_EQ(GameObject::find("Crate")->getComponent<MeshCollider>()->mesh()->vertices[4].y, 0.5f);
  loadScene(R"({"objects": []})");  // the first model and its triangles are gone
  test::TinyModel higher;
  // Raises the lid from 0.5 to 0.8, so the two readings of the model can be told apart by corner 4
  // alone.
  higher.gltf.nodes[higher.node("Lid")].translation = {0, 0.8, 0};
  ASSERT_TRUE(higher.write(dir / "Tiny.glb"));
  // The model keeps its name, so the cache has to forget the first reading for the rewritten file
  // to be read.
  Model::cache().clear();
  loadScene(scene);
  engine.step(1.0 / 60);
  EXPECT_FLOAT_EQ(GameObject::find("Crate")->getComponent<MeshCollider>()->mesh()->vertices[4].y, 0.8f);
  // The mesh and the tree built from it are shared separately, so the ray checks that the tree is
  // new as well.
  auto lid = Physics::raycast(glm::vec3(0.2f, 2, 0.2f), glm::vec3(0, -1, 0), 10);
  ASSERT_TRUE(lid);
  EXPECT_NEAR(lid->point.y, 0.8f, 1e-3);
}

}  // namespace
}  // namespace tp
