// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <unistd.h>

#include "platform/core/log.h"
#include "platform/reflect/scene_loader.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_world.h"
#include "render_fixture.h"

namespace tp::test {
namespace {

// Checks how renderers share, copy and draw materials, from JSON files to the draw items of a
// frame. Tests write files into the fixture's folder, look them up with Material::find, put them
// on renderers, then read back the slots or what RenderWorld::collect gathered. Two rules run
// through them: a name leads to one shared instance, and reading a renderer's own material puts a
// private copy in its slot. Order therefore matters, as a call to material() changes what
// sharedMaterial() returns afterwards. The parameterised cases reuse the fixture for materials
// that cannot be loaded.
class Materials : public RenderTest {
 protected:
  // Sets the shared slot without copying, so renderers made with the same pointer really share one
  // material.
  MeshRenderer& makeRenderer(const char* name, std::shared_ptr<Material> m) {
    auto& r = GameObject::create(name).addComponent<MeshRenderer>();
    r.setSharedMaterial(std::move(m));
    return r;
  }
};

TEST_F(Materials, ReadingMaterialGivesARendererItsOwnCopyAndLeavesTheSharedOneAlone) {
  writeMaterial("Paint", R"({"color": [1, 0, 0, 1]})");
  auto shared = Material::find("Paint");
  MeshRenderer& a = makeRenderer("A", shared);
  MeshRenderer& b = makeRenderer("B", shared);

  // This read makes the copy and swaps it into A's slot; B is never read this way and so keeps the
  // shared one.
  auto own = a.material();
  ASSERT_TRUE(own);
  EXPECT_NE(own, shared);
  EXPECT_EQ(a.material(), own) << "the copy is made once";
  EXPECT_EQ(a.sharedMaterial(), own) << "from then on the slot holds the copy";
  // Blue goes to the copy only. The red checks below would fail if it still shared its data with
  // the original.
  own->setColor({0, 0, 1, 1});

  EXPECT_EQ(b.sharedMaterial(), shared);
  EXPECT_EQ(shared->color(), glm::vec4(1, 0, 0, 1));
  // Looks the name up afresh, to show that the material kept for later users is untouched as well.
  EXPECT_EQ(Material::find("Paint")->color(), glm::vec4(1, 0, 0, 1));
  EXPECT_EQ(own->name(), "Paint (Instance)");
}

// The two lookups are separate on purpose: they must yield the same instance for A's change to
// show in B. sharedMaterial() makes no copy.
TEST_F(Materials, ChangingTheSharedMaterialChangesEveryRendererThatUsesIt) {
  writeMaterial("Paint", R"({"color": [1, 0, 0, 1]})");
  MeshRenderer& a = makeRenderer("A", Material::find("Paint"));
  MeshRenderer& b = makeRenderer("B", Material::find("Paint"));
  a.sharedMaterial()->setColor({0, 1, 0, 1});
  EXPECT_EQ(b.sharedMaterial()->color(), glm::vec4(0, 1, 0, 1));

  FrameScene frame;
  // The colour changed before collection, so both draw items must carry green.
  engine.system<RenderWorld>().collect({}, frame);
  ASSERT_EQ(frame.opaque.size(), 2u);
  EXPECT_EQ(frame.opaque[0].color, glm::vec4(0, 1, 0, 1));
  EXPECT_EQ(frame.opaque[1].color, glm::vec4(0, 1, 0, 1));
}

TEST_F(Materials, MaterialListsCopyEverySlotAndTakeAssignedListsAsTheyAre) {
  writeMaterial("Skin", R"({"color": [1, 0.8, 0.6, 1]})");
  writeMaterial("Shirt", R"({"color": [0, 0, 1, 1]})");
  writeMaterial("Coat", R"({"color": [0.3, 0.2, 0.1, 1]})");
  auto& body = GameObject::create("Body").addComponent<SkinnedMeshRenderer>();
  body.setSharedMaterials({Material::find("Skin"), Material::find("Shirt")});

  // materials() puts a copy in every slot, while setMaterials() stores the pointers it is given.
  // After the assignment, slot 0 holds the copy of Skin and slot 1 the shared Coat itself.
  auto list = body.materials();  // copy the list, swap one outfit slot, assign it back
  ASSERT_EQ(list.size(), 2u);
  EXPECT_NE(list[1], Material::find("Shirt"));
  list[1] = Material::find("Coat");
  body.setMaterials(list);
  // Picks the slot that is drawn. Two materials still give one draw item, here in Coat's colour.
  body.displaySlot = 1;

  EXPECT_EQ(body.sharedMaterials()[1], Material::find("Coat"));
  EXPECT_EQ(body.sharedMaterials()[0]->color(), glm::vec4(1, 0.8f, 0.6f, 1));
  FrameScene frame;
  engine.system<RenderWorld>().collect({}, frame);
  ASSERT_EQ(frame.opaque.size(), 1u);
  EXPECT_EQ(frame.opaque[0].color, glm::vec4(0.3f, 0.2f, 0.1f, 1)) << "the slot on show is the swapped one";
  // No mesh was chosen, so this is the shape a skinned renderer starts with.
  EXPECT_EQ(frame.opaque[0].mesh, PrimitiveType::Capsule);
}

// The accessors without a name stand for "_MainTex". Values are set one way and read the other, in
// both directions, so the two cannot be stored apart.
TEST_F(Materials, MainTextureAndOffsetAreTheSameByPropertyNameAndByAccessor) {
  Material m;
  auto checker = Texture::find("checker");
  m.setTexture("_MainTex", checker);
  EXPECT_EQ(m.texture(), checker);
  m.setTextureOffset({0.25f, 0.5f});
  EXPECT_EQ(m.getTextureOffset("_MainTex"), glm::vec2(0.25f, 0.5f));
  m.setTextureOffset("_MainTex", {3, 0.5f});
  EXPECT_EQ(m.textureOffset(), glm::vec2(3, 0.5f));
  // A property that was never set reads as offset 0 and without a texture, even after "_MainTex"
  // has changed.
  EXPECT_EQ(m.getTextureOffset("_DetailTex"), glm::vec2(0)) << "other properties keep their own values";
  EXPECT_EQ(m.getTextureScale("_MainTex"), glm::vec2(1));
  EXPECT_FALSE(m.hasTexture("_DetailTex"));
}

TEST_F(Materials, ARenderersTextureAndOffsetReachTheDrawItem) {
  auto& r = GameObject::create("Floor").addComponent<MeshRenderer>();
  r.mesh = PrimitiveType::Plane;
  r.setSharedMaterial(std::make_shared<Material>("Floor"));
  // The first material() call copies the unnamed-file material and the next two return that copy,
  // so all three settings end up on one object.
  r.material()->setTexture("_MainTex", Texture::find("checker"));
  r.material()->setTextureOffset("_MainTex", {0.75f, 0.5f});
  r.material()->setTextureScale({2, 2});
  FrameScene frame;
  engine.system<RenderWorld>().collect({}, frame);
  ASSERT_EQ(frame.opaque.size(), 1u);
  // The draw item holds a plain pointer, hence the comparison with get().
  EXPECT_EQ(frame.opaque[0].texture, Texture::find("checker").get());
  EXPECT_EQ(frame.opaque[0].uvOffset, glm::vec2(0.75f, 0.5f));
  EXPECT_EQ(frame.opaque[0].uvScale, glm::vec2(2, 2));
  EXPECT_EQ(frame.opaque[0].mesh, PrimitiveType::Plane);
}

TEST_F(Materials, MaterialFilesReadColourTextureOffsetAndScale) {
  // The hex colour is read as red, green, blue, alpha: 80 is 128, so green and alpha are both 128
  // / 255, about 0.502.
  writeMaterial("Tiles", R"({"color": "#ff800080", "mainTexture": "checker", "offset": [0.5, 0], "scale": [2, 3]})");
  auto m = Material::find("Tiles");
  EXPECT_NEAR(m->color().g, 128 / 255.0f, 1e-6);
  EXPECT_NEAR(m->color().a, 128 / 255.0f, 1e-6);
  EXPECT_EQ(m->texture(), Texture::find("checker"));
  // The equality above would also hold for two lookups of a missing texture, so the real one is
  // asked for explicitly.
  EXPECT_FALSE(m->texture()->isPlaceholder());
  EXPECT_EQ(m->textureOffset(), glm::vec2(0.5f, 0));
  EXPECT_EQ(m->textureScale(), glm::vec2(2, 3));
  EXPECT_EQ(Material::find("Tiles"), m) << "one shared instance per name";
}

// One material that cannot be loaded, with a piece of the message its lookup must log.
struct BadMaterial {
  const char* name;
  const char* file;  // null: no file at all
  const char* logged;
};

class BadMaterials : public Materials, public ::testing::WithParamInterface<BadMaterial> {};

TEST_P(BadMaterials, GiveAMagentaStandInAndOneLogLine) {
  const BadMaterial& c = GetParam();
  // Without contents no file is written, so the lookup meets an empty folder or a name it refuses.
  if (c.file) writeMaterial(c.name, c.file);
  ScopedLogCapture log;
  auto m = Material::find(c.name);
  // The repeated lookup is the point: a failure that was not remembered would log a second line
  // and make the count 2.
  Material::find(c.name);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->color(), glm::vec4(1, 0, 1, 1));
  EXPECT_EQ(log.count(c.logged), 1) << "logged once for the name";
}

// Three different failures: no file, a file that does not parse, and a name that would lead out of
// the materials folder.
INSTANTIATE_TEST_SUITE_P(Cases, BadMaterials,
                         ::testing::Values(BadMaterial{"Missing", nullptr, "not found"},
                                           BadMaterial{"Broken", "{not json", "is not a JSON object"},
                                           BadMaterial{"../Escape", nullptr, "refused"}));

// A string in "material" names a shared file, while an object describes a material in place. Both
// forms are loaded in one scene.
TEST_F(Materials, SceneFilesNameSharedMaterialsOrDescribeTheirOwn) {
  writeMaterial("Paint", R"({"color": [1, 0, 0, 1]})");
  engine.replaceActiveScene(SceneLoader::parse(Json::parse(R"({"objects": [
    {"name": "A", "components": [{"type": "MeshRenderer", "mesh": "Sphere", "material": "Paint"}]},
    {"name": "B", "components": [{"type": "MeshRenderer",
      "material": {"name": "Glass", "color": [0, 1, 1, 0.5], "mainTexture": "checker"}}]}]})"),
                                               "scenes/Test.json", "Test"));
  auto* a = GameObject::find("A")->getComponent<MeshRenderer>();
  auto* b = GameObject::find("B")->getComponent<MeshRenderer>();
  EXPECT_EQ(a->mesh, PrimitiveType::Sphere);
  EXPECT_EQ(a->sharedMaterial(), Material::find("Paint"));
  EXPECT_EQ(b->sharedMaterial()->name(), "Glass");
  EXPECT_EQ(b->sharedMaterial()->texture(), Texture::find("checker"));

  FrameScene frame;
  engine.system<RenderWorld>().collect({}, frame);
  // A is opaque red. B's alpha of 0.5 moves it to the transparent list, so each list holds one
  // item.
  EXPECT_EQ(frame.opaque.size(), 1u);
  EXPECT_EQ(frame.transparent.size(), 1u) << "a see-through colour is drawn blended";
}

TEST_F(Materials, AClonedObjectKeepsItsOwnMaterialCopy) {
  writeMaterial("Paint", R"({"color": [1, 0, 0, 1]})");
  auto& r = GameObject::create("Crate").addComponent<MeshRenderer>();
  r.setSharedMaterial(Material::find("Paint"));
  // Turns the slot into a blue copy before cloning. A clone that went back to the file by name
  // would come out red.
  r.material()->setColor({0, 0, 1, 1});
  GameObject* copy = SceneLoader::clone(r.gameObject());
  ASSERT_TRUE(copy);
  auto* c = copy->getComponent<MeshRenderer>();
  ASSERT_TRUE(c);
  EXPECT_EQ(c->sharedMaterial()->color(), glm::vec4(0, 0, 1, 1));
  EXPECT_EQ(Material::find("Paint")->color(), glm::vec4(1, 0, 0, 1));
}

// Covers both ways to hide a renderer: disabling the component, and deactivating the object that
// carries it.
TEST_F(Materials, DisabledRenderersAndInactiveObjectsAreNotDrawn) {
  auto& shown = GameObject::create("Shown").addComponent<MeshRenderer>();
  auto& off = GameObject::create("Off").addComponent<MeshRenderer>();
  auto& hidden = GameObject::create("Hidden").addComponent<MeshRenderer>();
  for (MeshRenderer* r : {&shown, &off, &hidden}) r->setSharedMaterial(std::make_shared<Material>());
  off.setEnabled(false);
  hidden.gameObject().setActive(false);
  FrameScene frame;
  engine.system<RenderWorld>().collect({}, frame);
  ASSERT_EQ(frame.opaque.size(), 1u);
  hidden.gameObject().setActive(true);
  off.setEnabled(true);
  // The same frame is filled again, so collect() must drop the earlier item first; otherwise the
  // count would be 4, not 3.
  engine.system<RenderWorld>().collect({}, frame);
  EXPECT_EQ(frame.opaque.size(), 3u);
}

}  // namespace
}  // namespace tp::test
