// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>

#include "holder.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/reflect/scene_loader.h"

namespace tp::test {

/// A field type with a codec of its own and no direct copy: clones take it
/// through its JSON, references and all.
struct Leash {
  std::string name;
  Ref<GameObject> to;
};

}  // namespace tp::test

namespace tp {

template <>
struct Codec<test::Leash> {
  // Fills a leash from its JSON, or fails through the context. Both checks come before the first
  // assignment, so a refused leash keeps the values it had.
  static void read(const Json& j, test::Leash& v, LoadContext& cx) {
    if (!j.is_object() || !j.contains("name")) cx.fail("a leash is {\"name\": ..., \"to\": reference}");
    // Writing has no such check, so a leash renamed to "frayed" in code can be written but not
    // read back. The last test in this file relies on that.
    if (j["name"] == "frayed") cx.fail("a frayed leash does not hold");
    Codec<std::string>::read(j["name"], v.name, cx);
    // A missing "to" is read as null, so it is optional, unlike the name.
    Codec<Ref<GameObject>>::read(j.value("to", Json()), v.to, cx);
  }
  // The reference goes through its own codec and the save context, so objects inside the saved
  // subtree and objects outside it are written in their different forms.
  static Json write(const test::Leash& v, SaveContext& sx) {
    return Json{{"name", v.name}, {"to", Codec<Ref<GameObject>>::write(v.to, sx)}};
  }
};

}  // namespace tp

namespace tp::test {
namespace {

// Makes sure the Kennel fields really take the way through JSON. A vector follows its elements:
// references copy directly, leashes do not. If Leash ever became directly copyable, these tests
// would no longer cover the codec path.
static_assert(!CopiesDirectly<Leash>);
static_assert(CopiesDirectly<std::vector<Ref<Probe>>>);
static_assert(!CopiesDirectly<std::vector<Leash>>);

// Mixes both ways of copying in one component: the leashes go through their codec, the holder
// reference is copied directly.
class Kennel : public Component {
 public:
  Leash leash;
  std::vector<Leash> leashes;
  Ref<Holder> holder;
  static void bind(Binder<Kennel>& b) {
    b.field("leash", &Kennel::leash).field("leashes", &Kennel::leashes).field("holder", &Kennel::holder);
  }
};
TP_REGISTER_COMPONENT(Kennel);

/// The subtree as a save writes it, ids handed out breadth first, and the
/// outside objects its {"ext": n} references name.
struct Saved {
  Json json;
  // Element n is the object that {"ext": n} stands for. The JSON alone holds only the number, so
  // comparing the objects needs this list.
  std::vector<GameObject*> outside;
};

// Saves a subtree with ids that depend only on position: a root with two children gets c0, c1 and
// c2. An original and its faithful copy therefore get equal ids and their JSON can be compared
// directly.
Saved saved(const GameObject& root) {
  SaveContext sx;
  std::vector<const GameObject*> subtree{&root};
  // The vector is its own queue: children are appended while it is walked, so the size has to be
  // read again in each round.
  for (std::size_t i = 0; i < subtree.size(); ++i)
    for (Node* c : subtree[i]->node().children()) subtree.push_back(&c->gameObject());
  for (std::size_t i = 0; i < subtree.size(); ++i) sx.ids[subtree[i]] = "c" + std::to_string(i);
  Saved out{SceneLoader::save(root, sx), {}};
  for (auto& e : sx.externals) out.outside.push_back(e.get());
  return out;
}

class Cloning : public ::testing::Test {
 protected:
  Engine engine;

  void load(const std::string& text) {
    engine.replaceActiveScene(SceneLoader::parse(Json::parse(text), "scenes/Test.json", "Test"));
  }
  // Throws for an unknown path, so a mistyped one ends the test with its name instead of a null
  // dereference.
  GameObject& at(const std::string& path) {
    GameObject* o = engine.activeScene().findByPath(path);
    if (!o) throw std::logic_error("no object at " + path);
    return *o;
  }
};

// One row: a scene, and the object in it to clone and compare.
struct CloneCase {
  const char* name;
  const char* scene;
  const char* original;  // path of the object cloned
};

void PrintTo(const CloneCase& c, std::ostream* os) { *os << c.name; }

class CloneCases : public Cloning, public ::testing::WithParamInterface<CloneCase> {};

// The copy saves as its original does: the same tree, names, keys and
// fields; a reference inside the copy is the id of the copy's own object (one
// left on the original would save as an outside reference), and a reference
// outside names the same outside object.
TEST_P(CloneCases, TheCopySavesAsItsOriginal) {
  const CloneCase& c = GetParam();
  load(c.scene);
  // One frame first, so that the original is cloned from a running state, not straight after
  // loading.
  engine.step(1.0 / 60);
  GameObject& original = at(c.original);
  // Taken before the clone, so that the last check can tell whether cloning changed the original.
  const Saved before = saved(original);

  GameObject* copy = SceneLoader::clone(original);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->name(), original.name() + "(Clone)");
  // The copy stands at the top level, even for the case whose original sits under a parent.
  EXPECT_EQ(copy->node().parent(), nullptr);
  Saved after = saved(*copy);
  // The added "(Clone)" is the one difference expected, so it is taken out before the comparison.
  after.json["name"] = original.name();
  EXPECT_EQ(after.json, before.json) << "copy:     " << after.json.dump() << "\noriginal: " << before.json.dump();
  // Compares the objects themselves. Equal "ext" numbers would not show a reference that went to a
  // different outside object.
  EXPECT_EQ(after.outside, before.outside);
  EXPECT_EQ(saved(original).json, before.json) << "cloning leaves the original as it was";
}

// Each row stresses one way to get references wrong: targets that come later in the tree,
// references up and across levels, parts that never woke, repeated and null entries in a list, and
// fields that go through JSON. The two siblings both named "Deeper" cannot be told apart by name,
// so the copy must pair objects by position.
INSTANTIATE_TEST_SUITE_P(
    Table, CloneCases,
    ::testing::Values(
        CloneCase{"everyFieldKindWithReferencesInsideAndOutside", R"({"objects": [
          {"name": "Root", "tag": "Player", "layer": 3, "position": [1, 2, 3], "rotation": [10, 20, 30],
           "scale": [2, 1, 0.5], "components": [
            {"type": "Holder", "count": -7, "speed": 0.1, "flag": true, "text": "hi", "offset": [1, -2, 3],
             "mode": "Chase", "target": "inner", "spot": "/Outside", "probe": "later",
             "list": ["/Outside", "inner", null, "root"],
             "onFire": [{"target": "inner", "component": "Holder", "op": "Set", "arg": 2},
                        {"target": "/Outside", "op": "SetActive", "arg": false},
                        {"target": "root", "component": "Holder", "op": "Take", "arg": {"path": "/Outside"}},
                        {"target": "root", "component": "Holder", "op": "Poke", "arg": {"id": "inner", "component": "Holder"}}]}],
           "id": "root", "children": [
            {"id": "inner", "name": "Inner", "components": [{"type": "Holder"}]},
            {"id": "later", "name": "Later", "components": [{"type": "Probe", "label": "late"}]}]},
          {"name": "Outside", "components": [{"type": "Probe"}]}]})",
                  "Root"},
        CloneCase{"nestedObjectsReferAcrossLevels", R"({"objects": [
          {"id": "root", "name": "Root", "components": [{"type": "Holder", "list": ["deep", "mid", "root"],
                                                         "probe": "deep"}],
           "children": [
            {"id": "mid", "name": "Mid", "position": [0, 1, 0], "components": [{"type": "Holder", "target": "deep",
                                                                               "spot": "root"}],
             "children": [
              {"id": "deep", "name": "Deep", "layer": 7, "tag": "Respawn", "components": [
                {"type": "Probe"}, {"type": "Holder", "target": "root", "spot": "mid", "probe": "deep"}],
               "children": [{"name": "Deeper"}, {"name": "Deeper"}]}]},
            {"name": "Sibling", "children": [{"name": "Leaf", "components": [{"type": "Holder", "target": "mid"}]}]}]}]})",
                  "Root"},
        CloneCase{"inactiveChildrenAndDisabledComponents", R"({"objects": [
          {"id": "root", "name": "Root", "components": [{"type": "Holder", "enabled": false, "target": "off"},
                                                         {"type": "Probe"}],
           "children": [
            {"id": "off", "name": "Off", "active": false, "components": [{"type": "Probe"},
              {"type": "Holder", "target": "root", "probe": "under"}],
             "children": [{"id": "under", "name": "Under", "components": [{"type": "Probe", "enabled": false}]}]},
            {"name": "On", "components": [{"type": "Probe"}]}]}]})",
                  "Root"},
        CloneCase{"aTemplateUnderAnInactiveParent", R"({"objects": [
          {"name": "Templates", "active": false, "children": [
            {"id": "t", "name": "Walker", "components": [{"type": "Holder", "target": "/Street/End",
                                                          "list": ["/Street/End", "/Street"]}],
             "children": [{"name": "Model", "active": false, "components": [{"type": "Probe"}]}]}]},
          {"name": "Street", "children": [{"name": "End"}]}]})",
                  "Templates/Walker"},
        CloneCase{"arraysOfReferences", R"({"objects": [
          {"id": "root", "name": "Root", "components": [
            {"type": "Holder", "list": ["a", "/Far", "b", "/Near", "a", null, "/Far", "root", "b"]},
            {"type": "Holder", "list": []},
            {"type": "Holder", "list": ["/Near", "/Near"]}],
           "children": [{"id": "a", "name": "A"}, {"id": "b", "name": "B",
                                                    "components": [{"type": "Holder", "list": ["a", "/Far"]}]}]},
          {"name": "Far"}, {"name": "Near"}]})",
                  "Root"},
        CloneCase{"componentReferencesInsideAndOutside", R"({"objects": [
          {"id": "root", "name": "Root", "components": [{"type": "Holder", "probe": "/Away"},
                                                         {"type": "Holder", "probe": "kid"}],
           "children": [{"id": "kid", "name": "Kid", "components": [{"type": "Probe", "label": "mine"},
                                                                   {"type": "Holder", "probe": "kid"}]}]},
          {"name": "Away", "components": [{"type": "Probe", "label": "theirs"}]}]})",
                  "Root"},
        CloneCase{"aComponentWithACustomSave", R"({"objects": [
          {"id": "root", "name": "Root", "components": [
            {"type": "Kennel", "leash": {"name": "in", "to": "pup"}, "holder": "pup",
             "leashes": [{"name": "out", "to": "/Yard"}, {"name": "none", "to": null}, {"name": "self", "to": "root"}]},
            {"type": "Holder", "target": "/Yard"}],
           "children": [{"id": "pup", "name": "Pup", "components": [
             {"type": "Holder"}, {"type": "Kennel", "leash": {"name": "back", "to": "root"}, "holder": "root"}]}]},
          {"name": "Yard"}]})",
                  "Root"}));

// Looks at the pointers directly instead of through a save, so a fault shared by saving and
// cloning cannot hide here.
TEST_F(Cloning, ReferencesInsideTheCopyLandOnTheCopyAndOutsideOnesStay) {
  load(R"({"objects": [
    {"id": "root", "name": "Root", "components": [
      {"type": "Holder", "target": "kid", "spot": "/Away", "probe": "kid", "list": ["kid", "/Away", "root"]},
      {"type": "Kennel", "leash": {"name": "in", "to": "kid"}, "leashes": [{"name": "out", "to": "/Away"}],
       "holder": "kid"}],
     "children": [{"id": "kid", "name": "Kid", "components": [{"type": "Probe"}, {"type": "Holder"}]}]},
    {"name": "Away"}]})");
  GameObject& original = at("Root");
  GameObject* copy = SceneLoader::clone(original);
  ASSERT_NE(copy, nullptr);
  GameObject& kid = copy->node().child(0).gameObject();
  GameObject& away = at("Away");
  // Guards the checks below: if the copy had taken over the original's child, they would pass for
  // the wrong object.
  ASSERT_NE(&kid, &at("Root/Kid"));
  auto* h = copy->getComponent<Holder>();
  EXPECT_EQ(h->target.get(), &kid);
  // The field refers to a node, so it is compared with the outside object's node.
  EXPECT_EQ(h->spot.get(), &away.node());
  EXPECT_EQ(h->probe.get(), kid.getComponent<Probe>());
  ASSERT_EQ(h->list.size(), 3u);
  EXPECT_EQ(h->list[0].get(), &kid);
  EXPECT_EQ(h->list[1].get(), &away);
  EXPECT_EQ(h->list[2].get(), copy);
  auto* k = copy->getComponent<Kennel>();
  EXPECT_EQ(k->leash.to.get(), &kid);
  ASSERT_EQ(k->leashes.size(), 1u);
  // This leash went through JSON, which must still lead back to the same live outside object.
  EXPECT_EQ(k->leashes[0].to.get(), &away);
  EXPECT_EQ(k->holder.get(), kid.getComponent<Holder>());
}

// The clone reads the live objects, not the scene text they came from: the count is 9 and no
// longer the 1 in the JSON.
TEST_F(Cloning, FieldsChangedAtRunTimeAreCopiedAsTheyAreNow) {
  load(R"({"objects": [{"name": "Root", "components": [{"type": "Holder", "count": 1}, {"type": "Probe"}],
                        "children": [{"name": "Kid"}]}]})");
  GameObject& original = at("Root");
  // This object never had an id in a scene file, so a reference to it can only be kept as an
  // outside object.
  GameObject& made = GameObject::create("MadeInCode");
  auto* h = original.getComponent<Holder>();
  h->count = 9;
  h->target = Ref<GameObject>(&made);
  h->list = {Ref<GameObject>(&at("Root/Kid"))};
  original.getComponent<Probe>()->setEnabled(false);
  at("Root/Kid").setActive(false);
  original.node().setLocalPosition({4, 5, 6});

  GameObject* copy = SceneLoader::clone(original);
  ASSERT_NE(copy, nullptr);
  auto* c = copy->getComponent<Holder>();
  EXPECT_EQ(c->count, 9);
  EXPECT_EQ(c->target.get(), &made);
  ASSERT_EQ(c->list.size(), 1u);
  // The list was filled in code with the original's child, yet the copy's list holds the copy's
  // own child.
  EXPECT_EQ(c->list[0].get(), &copy->node().child(0).gameObject());
  EXPECT_FALSE(copy->getComponent<Probe>()->enabled());
  EXPECT_FALSE(copy->node().child(0).gameObject().activeSelf());
  EXPECT_EQ(copy->node().localPosition(), glm::vec3(4, 5, 6));
}

// The copy wakes as a load of its saved JSON wakes: depth first, inactive
// parts asleep, disabled components awake but not enabled, starts next frame.
TEST_F(Cloning, CallbacksRunInTheOrderOfALoadOfTheSavedCopy) {
  load(R"({"objects": [{"name": "Root", "components": [{"type": "Probe", "label": "root"},
                                                      {"type": "Probe", "label": "rootOff", "enabled": false}],
    "children": [
      {"name": "A", "components": [{"type": "Probe", "label": "a"}],
       "children": [{"name": "A1", "components": [{"type": "Probe", "label": "a1"}]}]},
      {"name": "Off", "active": false, "components": [{"type": "Probe", "label": "off"}],
       "children": [{"name": "Under", "components": [{"type": "Probe", "label": "under"}]}]},
      {"name": "B", "components": [{"type": "Probe", "label": "b"}]}]}]})");
  // Puts the original's own awake, onEnable and start behind it. Its later update lines still
  // enter the journal, but equally in both runs.
  engine.step(1.0 / 60);
  GameObject& original = at("Root");

  // Runs one way of making the object and returns the journal from its creation to the end of one
  // frame, so both ways are measured alike.
  auto journalOfOneFrame = [&](auto make) {
    Probe::journal().clear();
    GameObject* made = make();
    EXPECT_NE(made, nullptr);
    engine.step(1.0 / 60);
    // Copied before the object is destroyed, since that would add onDisable and onDestroy lines.
    // Destroying it also keeps the first run's object from updating during the second.
    std::vector<std::string> lines = Probe::journal();
    if (made) GameObject::destroyImmediate(*made);
    return lines;
  };
  const std::vector<std::string> loaded = journalOfOneFrame([&] {
    return SceneLoader::instantiate(saved(original).json, nullptr, "the saved copy");
  });
  const std::vector<std::string> cloned = journalOfOneFrame([&] { return SceneLoader::clone(original); });
  // Without this, two empty journals would count as equal.
  ASSERT_FALSE(loaded.empty());
  EXPECT_EQ(cloned, loaded);
  // "Under" is active itself, but its parent "Off" is not, so it must not wake.
  EXPECT_EQ(std::count(cloned.begin(), cloned.end(), "under.awake"), 0);
  // A disabled component on an active object does wake; only its onEnable is held back, as the
  // next line checks.
  EXPECT_EQ(std::count(cloned.begin(), cloned.end(), "rootOff.awake"), 1);
  EXPECT_EQ(std::count(cloned.begin(), cloned.end(), "rootOff.onEnable"), 0);
}

TEST_F(Cloning, AFieldItsCodecCannotReadBackIsSkippedWithALineNamingIt) {
  load(R"({"objects": [{"name": "Root", "children": [{"name": "Kid", "components": [
    {"type": "Kennel", "leash": {"name": "sound"}, "holder": null}, {"type": "Holder", "count": 5}]}]}]})");
  ScopedLogCapture log;
  // Set in code after loading, because the codec would have refused this name in the scene text.
  at("Root/Kid").getComponent<Kennel>()->leash.name = "frayed";
  GameObject* copy = SceneLoader::clone(at("Root"));
  ASSERT_NE(copy, nullptr);
  // An ASSERT, since the next line takes the first log entry.
  ASSERT_EQ(log.errorCount(), 1);
  const std::string& line = log.sink().lines.front().text;
  EXPECT_NE(line.find("clone of 'Root': object 'Root/Kid', component Kennel, field 'leash'"), std::string::npos) << line;
  GameObject& kid = copy->node().child(0).gameObject();
  // The field keeps its default: neither the refused "frayed" nor the loaded "sound" gets into the
  // copy.
  EXPECT_EQ(kid.getComponent<Kennel>()->leash.name, "");
  // The skipped field does not stop the rest: the component after it on the same object is copied
  // in full.
  EXPECT_EQ(kid.getComponent<Holder>()->count, 5);
}

}  // namespace
}  // namespace tp::test
