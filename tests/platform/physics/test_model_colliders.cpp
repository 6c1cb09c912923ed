// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <filesystem>

#include <unistd.h>

#include "platform/core/engine.h"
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
  ModelColliders() {
    dir = std::filesystem::temp_directory_path() /
          ("tp_model_colliders_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir);
    Model::cache().setDirectory(dir);
    EXPECT_TRUE(test::TinyModel().write(dir / "Tiny.glb"));
  }
  ~ModelColliders() override {
    Model::cache().setDirectory({});
    std::filesystem::remove_all(dir);
  }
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
  ASSERT_EQ(mesh->vertices.size(), 8u) << "the crate and its lid";
  EXPECT_EQ(mesh->indices.size(), 12u);
  EXPECT_EQ(mesh->vertices[4], glm::vec3(-0.5f, 0.5f, -0.5f)) << "the lid sits on its node";
  EXPECT_EQ(crate->getComponent<MeshCollider>()->mesh(), mesh) << "the same mesh while the model is the same";
}

TEST_F(ModelColliders, RaysStopWhereTheModelIsDrawnAndPassWhereItIsNot) {
  loadScene(R"({"objects": [{"name": "Crate", "position": [0, 0, 3], "components": [
    {"type": "MeshRenderer", "model": "Tiny", "node": "Crate"}, {"type": "MeshCollider"}]}]})");
  engine.step(1.0 / 60);
  auto lid = Physics::raycast(glm::vec3(0.2f, 2, 3.2f), glm::vec3(0, -1, 0), 10);
  ASSERT_TRUE(lid);
  EXPECT_NEAR(lid->point.y, 0.5f, 1e-3) << "the lid, the first surface down";
  EXPECT_FALSE(Physics::raycast(glm::vec3(0.8f, 2, 3.2f), glm::vec3(0, -1, 0), 10)) << "beside the crate";
}

}  // namespace
}  // namespace tp
