// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <fstream>

#include <glm/gtc/matrix_transform.hpp>

#include "model_fixture.h"
#include "platform/core/log.h"
#include "platform/reflect/assets.h"
#include "platform/reflect/field_codec.h"
#include "platform/reflect/scene_loader.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/model.h"
#include "platform/render/render_world.h"
#include "render_fixture.h"

namespace tp::test {
namespace {

/// A render test whose models folder is its own, holding the tiny model as "Tiny".
class Models : public RenderTest {
 protected:
  // The base constructor has already made `dir`, and `tiny` is built before this body runs. EXPECT
  // is used because gtest's ASSERT macros return from the function, which a constructor does not
  // allow.
  Models() {
    Model::cache().setDirectory(dir);
    EXPECT_TRUE(tiny.write(dir / "Tiny.glb"));
  }
  // Runs before the base destructor deletes the folder, so the model cache lets go of it first.
  ~Models() override { Model::cache().setDirectory({}); }

  // Makes the parsed objects the active scene, where GameObject::find then looks for them.
  void loadScene(const char* json) {
    engine.replaceActiveScene(SceneLoader::parse(Json::parse(json), "scenes/Test.json", "Test"));
  }

  // Kept after the first write so that a test can change it and write a second version.
  TinyModel tiny;
};

TEST_F(Models, ALittleModelLoadsWithItsNodeTreeSkinAndClips) {
  // Reads the file directly, not through the cache. The last argument is the name that error
  // messages begin with.
  ModelAsset m = Model::read(dir / "Tiny.glb", "Tiny", "models/Tiny.glb");
  ASSERT_EQ(m->nodes.size(), 8u);
  EXPECT_EQ(m->nodes[m->findNode("Arm")].path, "Root/Hips/Spine/Arm");
  EXPECT_EQ(m->nodes[m->findNode("Lid")].parent, m->findNode("Crate"));
  EXPECT_EQ(m->roots, (std::vector<int>{m->findNode("Root"), m->findNode("Body"), m->findNode("Crate")}));
  // Column 3 of the matrix is the position: 0.5 + 0.5 up through Hips and Spine, then 0.5 along X.
  EXPECT_EQ(glm::vec3(m->modelMatrix(m->findNode("Arm"))[3]), glm::vec3(0.5f, 1, 0));

  const ModelNode& body = m->nodes[m->findNode("Body")];
  ASSERT_EQ(body.skin, 0);
  ASSERT_EQ(body.meshes.size(), 1u);
  const ModelMesh& skin = m->meshes[body.meshes[0]];
  // Three boxes of 8 corners, and 3 * 36 = 108 indices.
  EXPECT_EQ(skin.data.vertices.size(), 24u);
  EXPECT_EQ(skin.data.indices.size(), 108u);
  // Vertex 16 is the first of the third box, and joint 3 is Arm in the skin's own order.
  EXPECT_EQ(skin.joints[16], glm::vec4(3, 0, 0, 0)) << "the arm's vertices follow the Arm joint";
  EXPECT_EQ(m->skins[0].joints.size(), 5u);
  // Entry 2 is Spine, which rests at (0, 1, 0), so its inverse moves down by 1.
  EXPECT_EQ(glm::vec3(m->skins[0].inverseBind[2][3]), glm::vec3(0, -1, 0));

  ASSERT_EQ(m->clips.size(), 3u);
  const ModelClip* wave = m->findClip("Wave");
  ASSERT_NE(wave, nullptr);
  EXPECT_FLOAT_EQ(wave->length, 1);
  EXPECT_EQ(wave->channels[0].node, m->findNode("Arm"));
  EXPECT_TRUE(m->findClip("Step")->channels[0].step);

  ASSERT_EQ(m->materials.size(), 2u);
  EXPECT_EQ(m->materials[0]->color(), glm::vec4(1, 0, 0, 1));
  EXPECT_FLOAT_EQ(m->materials[1]->color().a, 0.5f) << "a blended material keeps its alpha";
  EXPECT_EQ(m->meshes[m->nodes[m->findNode("Crate")].meshes[0]].material, 1);
}

/// One way to spoil the tiny model, and what the refusal must say.
struct BadModel {
  // Used in failure messages and, with its spaces replaced, as the name of the test case.
  const char* kind;
  std::function<void(tinygltf::Model&)> spoil;  // null: the bytes are spoilt instead
  // A fragment of the error text, enough to show that the file was refused for this reason and not
  // another.
  const char* says;
};

class BadModels : public Models, public ::testing::WithParamInterface<BadModel> {};

// Works in two halves: Model::read must throw with the file named, then a lookup by name must log
// and hand back a placeholder.
TEST_P(BadModels, AreRefusedWithTheirFileNamedAndDrawAPlaceholder) {
  const BadModel& bad = GetParam();
  const auto file = dir / "Bad.glb";
  if (bad.spoil) {
    // Spoils a model of its own, so the fixture's `tiny` and the good Tiny.glb stay as they were.
    TinyModel spoilt;
    bad.spoil(spoilt.gltf);
    ASSERT_TRUE(spoilt.write(file));
  } else {
    std::ifstream in(dir / "Tiny.glb", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    // Half the bytes cut the file off midway. The temporary stream closes at the end of the
    // statement, so the data is on disk before it is read.
    std::ofstream(file, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
  }
  try {
    (void)Model::read(file, "Bad", "models/Bad.glb");
    // Reached only when nothing was thrown. An exception of another type passes the catch below
    // and fails the test as well.
    ADD_FAILURE() << bad.kind << " was read";
  } catch (const LoadError& e) {
    std::string what = e.what();
    // rfind with position 0 can match only at the start, so this asks whether the message begins
    // with the file name.
    EXPECT_EQ(what.rfind("models/Bad.glb: ", 0), 0u) << what;
    EXPECT_NE(what.find(bad.says), std::string::npos) << what;
  }

  // Started after the direct read, so the count covers only what the lookup logs.
  ScopedLogCapture log;
  ModelAsset standIn = Model::find("Bad");
  ASSERT_NE(standIn, nullptr);
  EXPECT_TRUE(standIn->placeholder);
  EXPECT_EQ(log.count("models/Bad.glb"), 1);
  EXPECT_EQ(Model::find("Bad"), standIn) << "reported once, then the placeholder is kept";
}

// Each number lies outside what the model has: there is one buffer, and nodes run from 0 to 7.
// View 2 holds the weights at byte 384 of a 1532-byte buffer, so a shift of 4000 puts it past the
// end.
INSTANTIATE_TEST_SUITE_P(
    Kinds, BadModels,
    ::testing::Values(
        BadModel{"truncated", nullptr, "not a readable glTF binary"},
        BadModel{"version", [](tinygltf::Model& g) { g.asset.version = "1.0"; }, "version '1.0'"},
        BadModel{"missing buffer", [](tinygltf::Model& g) { g.bufferViews[0].buffer = 3; }, "buffer 3 is not in the file"},
        BadModel{"short buffer", [](tinygltf::Model& g) { g.bufferViews[2].byteOffset += 4000; }, "runs past the end"},
        BadModel{"index out of range",
                 [](tinygltf::Model& g) {
                   // Follows the primitive's index accessor to its bytes. The first index is 0, so
                   // setting its low byte to 200 makes the whole 16-bit value 200, while vertices
                   // end at 23.
                   const auto& view = g.bufferViews[g.accessors[g.meshes[0].primitives[0].indices].bufferView];
                   g.buffers[0].data[view.byteOffset] = 200;  // the body's first index, little-endian
                 },
                 "index 200 is past the 24 vertices"},
        BadModel{"clip names a missing node", [](tinygltf::Model& g) { g.animations[0].channels[0].target_node = 42; },
                 "clip 'Wave': node 42 is not in the file"},
        BadModel{"skin names a missing node", [](tinygltf::Model& g) { g.skins[0].joints[1] = 99; },
                 "joint node 99 is not in the file"}),
    [](const auto& info) {
      // gtest allows only letters, digits and underscores in a case name, so spaces cannot stay.
      std::string name = info.param.kind;
      for (char& c : name)
        if (c == ' ') c = '_';
      return name;
    });

TEST_F(Models, AModelInstanceIsItsNodeTreeOfObjectsWithTheirRenderers) {
  // The offset of 5 along Z lets the checks below tell world positions from model positions.
  loadScene(R"({"objects": [{"model": "Tiny", "name": "Hero", "position": [0, 0, 5]}]})");
  GameObject* hero = GameObject::find("Hero");
  ASSERT_NE(hero, nullptr);
  Node* arm = hero->node().find("Root/Hips/Spine/Arm");
  ASSERT_NE(arm, nullptr) << "bones are engine nodes";
  // World position: the rest place (0.5, 1, 0) plus the object's (0, 0, 5).
  EXPECT_EQ(arm->position(), glm::vec3(0.5f, 1, 5));
  auto* body = hero->node().find("Body")->gameObject().getComponent<SkinnedMeshRenderer>();
  ASSERT_NE(body, nullptr);
  auto* lid = hero->node().find("Crate/Lid")->gameObject().getComponent<MeshRenderer>();
  ASSERT_NE(lid, nullptr);
  // Lid has a renderer of its own. If Crate's renderer drew its children too, Lid would appear
  // twice and the count of two below would fail.
  EXPECT_FALSE(lid->subtree);

  FrameScene frame;
  engine.system<RenderWorld>().collect({}, frame);
  // Body wears the opaque Skin, while Crate and Lid share the blended Glass and land in the other
  // list.
  ASSERT_EQ(frame.opaque.size(), 1u) << "the skinned body";
  EXPECT_EQ(frame.transparent.size(), 2u) << "crate and lid, each drawn once";
  const DrawItem& skinned = frame.opaque[0];
  ASSERT_EQ(skinned.jointCount, 5);
  // Joint matrices lie in one list for the frame. An item's start at jointOffset in the skin's
  // order, so + 3 is Arm.
  const glm::mat4 armJoint = frame.joints[skinned.jointOffset + 3];
  // Bone place minus bind place: (0.5, 1, 5) - (0.5, 1, 0) leaves (0, 0, 5).
  EXPECT_EQ(glm::vec3(armJoint[3]), glm::vec3(0, 0, 5)) << "at rest a joint matrix only carries the object's place";

  arm->setLocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1)));
  engine.system<RenderWorld>().collect({}, frame);
  // The tip is given in rest space, 0.4 to the right of the arm joint at (0.5, 1, 0). A quarter
  // turn about Z points that 0.4 upwards, giving x = 0.5 and y = 1 + 0.4. The offset is read again
  // because the frame was rebuilt.
  glm::vec4 hand = frame.joints[frame.opaque[0].jointOffset + 3] * glm::vec4(0.9f, 1, 0, 1);
  EXPECT_NEAR(hand.x, 0.5f, 1e-5);
  EXPECT_NEAR(hand.y, 1.4f, 1e-5) << "the arm's tip is raised by its bone";
}

TEST_F(Models, EveryInstanceOfAModelIsATreeOfItsOwnFromTheModelAsLastRead) {
  // Both instances come from one model, and only B renames its lid. A still having "Lid" shows
  // that the override did not reach the model they share.
  loadScene(R"({"objects": [{"model": "Tiny", "name": "A"},
                            {"model": "Tiny", "name": "B", "overrides": {"Crate/Lid": {"name": "Hatch"}}}]})");
  Node& a = GameObject::find("A")->node();
  Node& b = GameObject::find("B")->node();
  ASSERT_NE(a.find("Crate/Lid"), nullptr) << "an override of one instance stays in it";
  ASSERT_NE(b.find("Crate/Hatch"), nullptr);
  // Moves a bone in A only; B must keep the rest offset from the file.
  a.find("Root/Hips/Spine/Arm")->setLocalPosition(glm::vec3(7, 0, 0));
  EXPECT_EQ(b.find("Root/Hips/Spine/Arm")->localPosition(), glm::vec3(0.5f, 0, 0));

  // The model read again from another folder, its lid renamed: new instances follow it.
  const std::filesystem::path other = dir / "other";
  std::filesystem::create_directories(other);
  // Changes the model in memory and writes it to the second folder, leaving the first Tiny.glb
  // alone.
  tiny.gltf.nodes[tiny.node("Lid")].name = "Cover";
  ASSERT_TRUE(tiny.write(other / "Tiny.glb"));
  // Must come before the scene is loaded: with the folder changed, the name "Tiny" has to be read
  // again and not answered from the earlier model.
  Model::cache().setDirectory(other);
  loadScene(R"({"objects": [{"model": "Tiny", "name": "C"}]})");
  Node& c = GameObject::find("C")->node();
  EXPECT_NE(c.find("Crate/Cover"), nullptr);
  EXPECT_EQ(c.find("Crate/Lid"), nullptr);
}

TEST_F(Models, SkinnedMeshesDeepInTheTreeFollowTheirBones) {
  // The shipped Kid keeps its mesh and skeleton under a top node of its own.
  Model::cache().setDirectory(assets::root() / "models");
  loadScene(R"({"objects": [{"model": "Kid", "name": "Hero"}]})");
  GameObject* hero = GameObject::find("Hero");
  ModelAsset kid = Model::find("Kid");
  int meshNode = -1;
  // Looks for a node that carries a skin, keeping the last one found.
  for (std::size_t i = 0; i < kid->nodes.size(); ++i)
    if (kid->nodes[i].skin >= 0) meshNode = static_cast<int>(i);
  ASSERT_GE(meshNode, 0);
  // A mesh node at the top would pass without testing anything, so a model that no longer has this
  // shape fails here.
  ASSERT_NE(kid->nodes[meshNode].parent, -1) << "the case this test is for";
  // Takes the path from the model itself, so the test does not depend on how deep the head sits.
  Node* head = hero->node().find(kid->nodes[kid->findNode("Head")].path);
  ASSERT_NE(head, nullptr);

  FrameScene before, after;
  engine.system<RenderWorld>().collect({}, before);
  // The shift is in the space of Head's parent. The expected rise of 1 in world y relies on that
  // parent neither scaling nor tilting the up axis.
  head->setLocalPosition(head->localPosition() + glm::vec3(0, 1, 0));
  engine.system<RenderWorld>().collect({}, after);
  ASSERT_FALSE(before.joints.empty());
  // Turns the node index into a position in the skin's joint list, the order frame.joints uses. No
  // jointOffset is added, as Hero is the only object in the scene.
  const int joint = static_cast<int>(std::find(kid->skins[0].joints.begin(), kid->skins[0].joints.end(),
                                               kid->findNode("Head")) - kid->skins[0].joints.begin());
  EXPECT_NEAR(after.joints[joint][3].y - before.joints[joint][3].y, 1.0f, 1e-4) << "the head's joint follows its bone";
}

TEST_F(Models, ANodeTheModelLacksIsReportedOnceAndTheWholeModelDrawn) {
  ScopedLogCapture log;
  loadScene(R"({"objects": [{"name": "Thing", "components": [
    {"type": "MeshRenderer", "model": "Tiny", "node": "Chimney"}]}]})");
  FrameScene frame;
  engine.system<RenderWorld>().collect({}, frame);
  // A second frame would log the missing node again if the report were made each time it is drawn.
  engine.system<RenderWorld>().collect({}, frame);
  EXPECT_EQ(log.count("model 'Tiny' has no node 'Chimney'"), 1);
  // One opaque body and two blended squares, the same parts a full instance draws.
  EXPECT_EQ(frame.opaque.size() + frame.transparent.size(), 3u) << "body at rest, crate and lid";
}

/// Every part of two models that a reader fills in, compared.
void expectSameModel(const Model& a, const Model& b) {
  // Values are compared exactly, without a tolerance, since both models come from the same bytes.
  // Size checks are ASSERTs so that the loops cannot index past the shorter list; they leave this
  // function only, and the calling test goes on.
  EXPECT_EQ(a.name, b.name);
  EXPECT_EQ(a.roots, b.roots);
  ASSERT_EQ(a.nodes.size(), b.nodes.size());
  for (std::size_t i = 0; i < a.nodes.size(); ++i) {
    EXPECT_EQ(a.nodes[i].path, b.nodes[i].path);
    EXPECT_EQ(a.nodes[i].meshes, b.nodes[i].meshes);
    EXPECT_EQ(a.nodes[i].skin, b.nodes[i].skin);
    EXPECT_EQ(a.nodes[i].localMatrix(), b.nodes[i].localMatrix());
  }
  ASSERT_EQ(a.meshes.size(), b.meshes.size());
  for (std::size_t i = 0; i < a.meshes.size(); ++i) {
    const MeshData& x = a.meshes[i].data;
    const MeshData& y = b.meshes[i].data;
    EXPECT_EQ(x.indices, y.indices);
    ASSERT_EQ(x.vertices.size(), y.vertices.size());
    for (std::size_t v = 0; v < x.vertices.size(); ++v) {
      EXPECT_EQ(x.vertices[v].position, y.vertices[v].position);
      EXPECT_EQ(x.vertices[v].normal, y.vertices[v].normal);
      EXPECT_EQ(x.vertices[v].uv, y.vertices[v].uv);
    }
    EXPECT_EQ(a.meshes[i].joints, b.meshes[i].joints);
    EXPECT_EQ(a.meshes[i].weights, b.meshes[i].weights);
    EXPECT_EQ(a.meshes[i].material, b.meshes[i].material);
  }
  ASSERT_EQ(a.materials.size(), b.materials.size());
  // Compares colours and not pointers, as two reads need not share their Material objects.
  for (std::size_t i = 0; i < a.materials.size(); ++i) EXPECT_EQ(a.materials[i]->color(), b.materials[i]->color());
  ASSERT_EQ(a.skins.size(), b.skins.size());
  for (std::size_t i = 0; i < a.skins.size(); ++i) {
    EXPECT_EQ(a.skins[i].joints, b.skins[i].joints);
    EXPECT_EQ(a.skins[i].inverseBind, b.skins[i].inverseBind);
  }
  ASSERT_EQ(a.clips.size(), b.clips.size());
  for (std::size_t i = 0; i < a.clips.size(); ++i) {
    EXPECT_EQ(a.clips[i].name, b.clips[i].name);
    ASSERT_EQ(a.clips[i].channels.size(), b.clips[i].channels.size());
    for (std::size_t c = 0; c < a.clips[i].channels.size(); ++c) {
      EXPECT_EQ(a.clips[i].channels[c].times, b.clips[i].channels[c].times);
      EXPECT_EQ(a.clips[i].channels[c].values, b.clips[i].channels[c].values);
      // Keys are kept in two lists, so both are compared, whichever one a channel fills.
      EXPECT_EQ(a.clips[i].channels[c].rotations, b.clips[i].channels[c].rotations);
    }
  }
}

TEST_F(Models, ModelsReadAheadTogetherAreTheModelsReadAlone) {
  // The shipped models, each read ahead on the workers at once, then each read alone.
  const char* names[] = {"Furniture", "HouseParts", "Kid", "Owner", "Props"};
  Model::cache().setDirectory(assets::root() / "models");
  // All the reads are asked for before the first is used, so they can overlap. Joining the two
  // loops would lose that.
  for (const char* name : names) Model::cache().prefetch(name);
  for (const char* name : names) {
    // Adds the model's name to any failure, which the lines inside expectSameModel do not give.
    SCOPED_TRACE(name);
    ModelAsset ahead = Model::find(name);
    ModelAsset alone = Model::read(assets::root() / "models" / (std::string(name) + ".glb"), name, name);
    // Stops here when the early read failed, before a placeholder is compared with the real model.
    ASSERT_FALSE(ahead->placeholder);
    expectSameModel(*ahead, *alone);
  }
}

TEST_F(Models, ABadModelReadAheadIsReportedOnceAndTheRestOfTheSceneLoads) {
  std::ifstream in(dir / "Tiny.glb", std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), {});
  // Half a file again, written next to the good Tiny.glb so that one scene can use both.
  std::ofstream(dir / "Bad.glb", std::ios::binary) << bytes.substr(0, bytes.size() / 2);
  ScopedLogCapture log;
  // "Bad" is asked for by two routes, as an instance and as a renderer's field, yet must give a
  // single log line. Hero comes last to show that loading goes on after the failure.
  loadScene(R"({"objects": [
    {"model": "Bad", "name": "Broken"},
    {"name": "Shelf", "components": [{"type": "MeshRenderer", "model": "Bad"}]},
    {"model": "Tiny", "name": "Hero"}]})");
  EXPECT_EQ(log.count("models/Bad.glb: not a readable glTF binary"), 1) << "one line, on the loading thread";
  // The object itself exists even though its model could not be read.
  ASSERT_NE(GameObject::find("Broken"), nullptr);
  EXPECT_TRUE(GameObject::find("Shelf")->getComponent<MeshRenderer>()->model->placeholder);
  ASSERT_NE(GameObject::find("Hero"), nullptr);
  EXPECT_NE(GameObject::find("Hero")->node().find("Root/Hips/Spine/Arm"), nullptr);
  // Confirms that the failure of one model did not turn its neighbour into a placeholder.
  EXPECT_FALSE(Model::find("Tiny")->placeholder);
}

}  // namespace
}  // namespace tp::test
