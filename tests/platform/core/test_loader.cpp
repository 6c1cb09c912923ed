// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "holder.h"
#include "temp_dir.h"
#include "platform/core/log.h"
#include "platform/reflect/assets.h"
#include "platform/reflect/scene_loader.h"
#include "support/strict_loads.h"

namespace tp::test {
namespace {

// Scene JSON goes through SceneLoader, from a string or from files in a temporary folder, and the
// tests inspect the built objects, the fields of their Holder components and the captured log. By
// default a fault inside a scene costs the part it sits in and logs a line; with strict loading
// on, the same fault refuses the whole load. The asset root and the strict setting are shared by
// the whole program, so a file test sets the root before loading and resets it afterwards, once
// the prefabs have been read.
class Loader : public ::testing::Test {
 protected:
  Engine engine;

  std::unique_ptr<Scene> parse(const char* text) {
    return SceneLoader::parse(Json::parse(text), "scenes/Test.json", "Test");
  }
  /// Loads into the engine and returns the first Holder.
  Holder& load(const char* text) {
    // The engine takes ownership of the scene, so the returned reference is good until that scene
    // is replaced. A test with several Holders reaches the others by path.
    engine.replaceActiveScene(parse(text));
    for (GameObject* o : engine.activeScene().allObjects())
      if (auto* h = o->getComponent<Holder>()) return *h;
    throw std::logic_error("no holder");
  }
};

TEST_F(Loader, ReadsEveryFieldKindAndResolvesReferencesByIdAndPath) {
  // References come in several forms here: a bare string is an id, a string starting with a slash
  // is a path from the root, an object spells out "id" or "path", and null is empty. Both "box"
  // and "/Room/Spot" name objects written after H, so they can be resolved only once the later
  // objects exist.
  Holder& h = load(R"({"objects": [
    {"name": "H", "position": [1, 2, 3], "rotation": [0, 90, 0], "tag": "Player", "layer": 2, "components": [
      {"type": "Holder", "count": 4, "speed": 2.5, "flag": true, "text": "hi", "offset": [1, 0, -1],
       "mode": "Chase", "target": "box", "spot": "/Room/Spot", "probe": {"id": "box"},
       "list": ["box", {"path": "/Room"}, null]}]},
    {"id": "box", "name": "Box", "components": [{"type": "Probe"}]},
    {"name": "Room", "children": [{"name": "Spot"}]}]})");
  EXPECT_EQ(h.count, 4);
  EXPECT_FLOAT_EQ(h.speed, 2.5f);
  EXPECT_TRUE(h.flag);
  EXPECT_EQ(h.text, "hi");
  EXPECT_EQ(h.offset, glm::vec3(1, 0, -1));
  EXPECT_EQ(h.mode, Mode::Chase);
  ASSERT_TRUE(h.target);
  EXPECT_EQ(h.target->name(), "Box");
  ASSERT_TRUE(h.spot);
  EXPECT_EQ(h.spot->gameObject().name(), "Spot");
  ASSERT_TRUE(h.probe);
  // The JSON names an object, but the field holds a component, so the loader has to pick that
  // object's Probe.
  EXPECT_EQ(&h.probe->gameObject(), h.target.get());
  ASSERT_EQ(h.list.size(), 3u);
  EXPECT_EQ(h.list[1]->name(), "Room");
  // A null element keeps its place in the list as an empty reference, which is why the size is 3.
  EXPECT_FALSE(h.list[2]);
  EXPECT_EQ(h.gameObject().tag(), "Player");
  EXPECT_EQ(h.gameObject().layer(), 2);
  // The rotation is in degrees: 90 about y turns forward from +z to +x.
  glm::vec3 fwd = h.node().forward();
  EXPECT_NEAR(fwd.x, 1, 1e-5);
  EXPECT_NEAR(fwd.z, 0, 1e-5);
}

TEST_F(Loader, AnEnumerationReadsAMembersNumberAsWellAsItsName) {
  // The number is a member's value and the values have gaps: 5 is Chase, while 3 is refused in the
  // error table.
  Holder& h = load(R"({"objects": [{"name": "H", "components": [{"type": "Holder", "mode": 5}]}]})");
  EXPECT_EQ(h.mode, Mode::Chase);
}

struct BadScene {
  const char* name;
  const char* text;
  const char* mustName;  // a fragment the error must contain
};

void PrintTo(const BadScene& c, std::ostream* os) { *os << c.name; }

// Loader already derives from ::testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class LoaderErrors : public Loader, public ::testing::WithParamInterface<BadScene> {
 protected:
  /// The case's scene with one more, sound object after its own.
  static Json withIntactObject(const char* text) {
    Json scene = Json::parse(text);
    // The sound object goes last, so it is found only if the loader carries on past the fault. The
    // case's text must itself be valid JSON with an "objects" array.
    scene["objects"].push_back(Json::parse(R"({"name": "Intact", "components": [{"type": "Probe"}]})"));
    return scene;
  }
};

TEST_P(LoaderErrors, SkipOnlyTheirPartWithOneLineNamingFileObjectComponentAndField) {
  const BadScene& c = GetParam();
  ScopedLogCapture log;
  std::unique_ptr<Scene> scene = SceneLoader::parse(withIntactObject(c.text), "scenes/Test.json", "Test");
  // Exactly one line is expected, so a fault must not set off further errors. The check is an
  // ASSERT because front() on an empty list is undefined.
  ASSERT_EQ(log.errorCount(), 1);
  const std::string& line = log.sink().lines.front().text;
  EXPECT_NE(line.find("scenes/Test.json"), std::string::npos) << line;
  EXPECT_NE(line.find(c.mustName), std::string::npos) << line;
  GameObject* intact = scene->findByPath("Intact");
  ASSERT_NE(intact, nullptr);
  EXPECT_NE(intact->getComponent<Probe>(), nullptr);
  // The table's cases call the damaged object A, whether the fault is in its components, its keys
  // or a child.
  EXPECT_NE(scene->findByPath("A"), nullptr) << "the damaged object itself stays";
}

TEST_P(LoaderErrors, RefuseAStrictLoadNamingFileObjectComponentAndFieldAndLeaveNothing) {
  const BadScene& c = GetParam();
  // The setting must be on before the parse, which then throws LoadError for text that the
  // previous test loads with one part skipped.
  test::StrictLoads strict;
  // The message stays empty if nothing is thrown, so the searches below fail in that case too.
  std::string message;
  try {
    (void)SceneLoader::parse(withIntactObject(c.text), "scenes/Test.json", "Test");
  } catch (const LoadError& e) {
    message = e.what();
  }
  EXPECT_NE(message.find("scenes/Test.json"), std::string::npos) << message;
  EXPECT_NE(message.find(c.mustName), std::string::npos) << message;

  // Capture starts after the throwing parse, so the single error counted below belongs to
  // instantiate.
  ScopedLogCapture log;
  const int before = engine.activeScene().objectCount();
  // Where parse throws, instantiate catches the fault itself: it returns null and logs one line.
  // The unchanged object count shows that the sound object beside the damaged one is not left
  // behind either.
  EXPECT_EQ(SceneLoader::instantiate(withIntactObject(c.text)["objects"], nullptr, "scenes/Test.json"), nullptr);
  EXPECT_EQ(engine.activeScene().objectCount(), before);
  EXPECT_EQ(log.errorCount(), 1);
}

// The large numbers guard against silent wrapping: 4294967298 is 2^32 + 2 and would become 2 in a
// 32-bit field, and 4294967297 would become 1. Similarly, 1.5 is refused for a whole-number field
// rather than cut to 1. Each row's last string is a fragment of the expected message, which names
// the object, component or field along with the reason.
INSTANTIATE_TEST_SUITE_P(
    Table, LoaderErrors,
    ::testing::Values(
        BadScene{"unknownType", R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
                 "object 'A', component Nope: unknown component type 'Nope'"},
        BadScene{"unknownField", R"({"objects": [{"name": "A", "components": [{"type": "Holder", "cnt": 1}]}]})",
                 "component Holder, field 'cnt': Holder has no field 'cnt'"},
        BadScene{"wrongType", R"({"objects": [{"name": "A", "components": [{"type": "Holder", "count": "x"}]}]})",
                 "field 'count': expected a number"},
        BadScene{"hugeInt", R"({"objects": [{"name": "A", "components": [{"type": "Holder", "count": 4294967298}]}]})",
                 "field 'count': 4294967298 is too large for this field"},
        BadScene{"hugeLayer", R"({"objects": [{"name": "A", "layer": 4294967298}]})", "too large"},
        BadScene{"fractionForInt", R"({"objects": [{"name": "A", "components": [{"type": "Holder", "count": 1.5}]}]})",
                 "expected a whole number"},
        BadScene{"danglingId", R"({"objects": [{"name": "A", "components": [{"type": "Holder", "target": "ghost"}]}]})",
                 "field 'target': no object has id 'ghost'"},
        BadScene{"badPath", R"({"objects": [{"name": "A", "components": [{"type": "Holder", "spot": "/No/Where"}]}]})",
                 "no object at path '/No/Where'"},
        BadScene{"badEnum", R"({"objects": [{"name": "A", "components": [{"type": "Holder", "mode": "Asleep"}]}]})",
                 "'Asleep' is not a member of Mode"},
        // Code indexes tables by enumeration values: a number must be one of them.
        BadScene{"enumNumberBetweenMembers",
                 R"({"objects": [{"name": "A", "components": [{"type": "Holder", "mode": 3}]}]})",
                 "field 'mode': 3 is not a member of Mode"},
        BadScene{"enumNumberPastMembers",
                 R"({"objects": [{"name": "A", "components": [{"type": "Holder", "mode": 99}]}]})",
                 "field 'mode': 99 is not a member of Mode"},
        BadScene{"enumNumberNegative",
                 R"({"objects": [{"name": "A", "components": [{"type": "Holder", "mode": -1}]}]})",
                 "field 'mode': -1 is not a member of Mode"},
        BadScene{"enumNumberPastInt",
                 R"({"objects": [{"name": "A", "components": [{"type": "Holder", "mode": 4294967297}]}]})",
                 "field 'mode': 4294967297 is not a member of Mode"},
        BadScene{"wrongComponent",
                 R"({"objects": [{"name": "A", "components": [{"type": "Holder", "probe": "b"}]}, {"id": "b", "name": "B"}]})",
                 "object 'B' has no Probe"},
        BadScene{"duplicateId", R"({"objects": [{"id": "x", "name": "A"}, {"id": "x", "name": "B"}]})",
                 "id 'x' is used twice"},
        BadScene{"unknownObjectKey", R"({"objects": [{"name": "A", "colour": 1}]})", "unknown object key 'colour'"},
        BadScene{"badEventOp",
                 R"({"objects": [{"id": "a", "name": "A", "components": [{"type": "Holder", "onFire": [{"target": "a", "component": "Holder", "op": "Explode"}]}]}]})",
                 "field 'onFire': Holder has no operation 'Explode'"},
        BadScene{"badEventArg",
                 R"({"objects": [{"id": "a", "name": "A", "components": [{"type": "Holder", "onFire": [{"target": "a", "component": "Holder", "op": "Fire", "arg": true}]}]}]})",
                 "Holder.Fire takes no bool argument"},
        BadScene{"hugeEventArg",
                 R"({"objects": [{"id": "a", "name": "A", "components": [{"type": "Holder", "onFire": [{"target": "a", "component": "Holder", "op": "Set", "arg": 4294967298}]}]}]})",
                 "field 'onFire': argument 4294967298 is too large"},
        BadScene{"componentWithoutType", R"({"objects": [{"name": "A", "components": [{"count": 1}]}]})",
                 "object 'A': a component needs a \"type\""},
        BadScene{"missingPrefabChild", R"({"objects": [{"name": "A", "children": [{"prefab": "NoSuchPrefab"}]}]})",
                 "object 'A': prefab: prefabs/NoSuchPrefab.json: cannot open"}),
    [](const auto& info) { return std::string(info.param.name); });

struct RefusedFileCase {
  const char* name;
  const char* scene;
  const char* prefab;  // prefabs/Loop.json, or null
  const char* mustName;
};

void PrintTo(const RefusedFileCase& c, std::ostream* os) { *os << c.name; }

// Each parameter is a table row joined with a strict flag, so the four rows give eight tests.
class RefusedFiles : public Loader, public ::testing::WithParamInterface<std::tuple<RefusedFileCase, bool>> {};

TEST_P(RefusedFiles, AreRefusedWholeInBothModesWithOneLine) {
  const auto& [c, strictMode] = GetParam();
  SceneLoader::setStrict(strictMode);
  ScopedLogCapture log;
  TempDir temp;
  std::filesystem::create_directories(temp.path() / "scenes");
  std::filesystem::create_directories(temp.path() / "prefabs");
  // The stream is a temporary that closes at the end of the statement, so the file is complete on
  // disk before the load reads it.
  std::ofstream(temp.path() / "scenes" / "Bad.json") << c.scene;
  if (c.prefab) std::ofstream(temp.path() / "prefabs" / "Loop.json") << c.prefab;
  assets::setRoot(temp.path());
  auto scene = SceneLoader::load("Bad");
  // The root and the strict setting are put back before the first check, because a failing ASSERT
  // leaves the test at once and would carry them into later tests.
  assets::setRoot({});
  SceneLoader::setStrict(false);
  // Load reports failure by a null scene and a log line, in strict mode as well; no exception
  // reaches the caller.
  EXPECT_EQ(scene, nullptr);
  ASSERT_EQ(log.errorCount(), 1);
  EXPECT_NE(log.sink().lines.front().text.find(c.mustName), std::string::npos) << log.sink().lines.front().text;
}

// A prefab file that is not valid JSON refuses the whole scene even in forgiving mode, while the
// missing prefab in the table above costs just one child. In the last row the prefab reaches
// itself through a child in between, Loop to Inner to Loop, so comparing a prefab with its direct
// parent alone would not find it.
INSTANTIATE_TEST_SUITE_P(
    Table, RefusedFiles,
    ::testing::Combine(
        ::testing::Values(
            RefusedFileCase{"malformedJson", R"({"objects": [{"name": "A",)", nullptr, "scenes/Bad.json: not valid JSON"},
            RefusedFileCase{"notAScene", R"({"things": []})", nullptr, "scenes/Bad.json: a scene file is"},
            RefusedFileCase{"malformedPrefab", R"({"objects": [{"name": "A"}, {"prefab": "Loop"}]})", "{\"name\": ",
                            "prefabs/Loop.json: not valid JSON"},
            RefusedFileCase{"prefabContainingItself", R"({"objects": [{"prefab": "Loop"}]})",
                            R"({"name": "Loop", "children": [{"name": "Inner", "children": [{"prefab": "Loop"}]}]})",
                            "prefab 'Loop' contains itself"}),
        ::testing::Bool()),
    [](const auto& info) {
      // The flag has to be part of the name to keep it unique, as in "notAScene" with "Strict" or
      // "Forgiving" added.
      return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "Strict" : "Forgiving");
    });

TEST_F(Loader, ASkippedPartLeavesTheRestOfItsComponentAndObjectAsWritten) {
  ScopedLogCapture log;
  Holder& h = load(R"({"objects": [
    {"name": "H", "position": "up", "tag": "Player", "components": [
      {"type": "Nope", "count": 9},
      {"type": "Holder", "count": 4, "speed": "fast", "mode": "Asleep", "target": "ghost", "text": "kept",
       "list": ["box", 7], "probe": "box",
       "onFire": [{"target": "box", "component": "Probe", "op": "NoSuchOp"}, {"target": "box", "op": "SetActive", "arg": true}]}]},
    {"id": "box", "name": "Box", "components": [{"type": "Probe"}]}]})");
  EXPECT_EQ(log.errorCount(), 7) << "Nope, position, speed, mode, target, list[1] and one call";
  EXPECT_EQ(h.count, 4);
  EXPECT_FLOAT_EQ(h.speed, 1.5f) << "a skipped field keeps its default";
  EXPECT_EQ(h.mode, Mode::Calm);
  EXPECT_FALSE(h.target);
  ASSERT_EQ(h.list.size(), 2u) << "a bad reference leaves only its element empty";
  EXPECT_EQ(h.list[0].get(), engine.activeScene().findByPath("Box"));
  EXPECT_FALSE(h.list[1]);
  EXPECT_EQ(h.text, "kept");
  ASSERT_TRUE(h.probe);
  EXPECT_EQ(h.probe->gameObject().name(), "Box");
  // Of the two calls written, the one with the unknown operation is dropped. The other names no
  // component, as SetActive acts on the object itself, and it stays.
  EXPECT_EQ(h.onFire.calls().size(), 1u);
  EXPECT_EQ(h.gameObject().tag(), "Player");
  // The position "up" is not a vector, so the object keeps the default at the origin, while the
  // tag beside it is still applied.
  EXPECT_EQ(h.node().localPosition(), glm::vec3(0));
  // Holder is the one component left: the unknown type leaves no empty entry behind.
  EXPECT_EQ(h.gameObject().components().size(), 1u);
}

TEST_F(Loader, AFailedSceneLoadLeavesTheCurrentSceneAndLogsOneLine) {
  test::StrictLoads strict;
  ScopedLogCapture log;
  TempDir temp;
  const std::filesystem::path& dir = temp.path();
  std::filesystem::create_directories(dir / "scenes");
  std::ofstream(dir / "scenes" / "Broken.json") << R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})";
  assets::setRoot(dir);
  auto scene = SceneLoader::load("Broken");
  // This name climbs out of the scenes folder, and the load turns it down with a message of its
  // own. Together with the broken scene that makes two errors, one for each load.
  auto refused = SceneLoader::load("../etc/passwd");
  assets::setRoot({});
  EXPECT_EQ(scene, nullptr);
  EXPECT_EQ(refused, nullptr);
  EXPECT_EQ(log.errorCount(), 2);
  EXPECT_TRUE(log.contains("unknown component type 'Nope'"));
  EXPECT_TRUE(log.contains("is refused"));
}

/// The names of a loaded scene's objects, in its order; "refused" when it did not load.
std::string objectNames(const std::unique_ptr<Scene>& scene) {
  if (!scene) return "refused";
  std::string names;
  // A space follows the last name too, so the expected strings in the table below end in one.
  for (GameObject* o : scene->allObjects()) names += o->name() + " ";
  return names;
}

// Both folders hold a scene called Yard with different objects, so the names in a loaded scene
// tell which folder it was read from.
struct SceneFolders {
  TempDir first, second;
  SceneFolders() {
    for (auto* t : {&first, &second}) {
      std::filesystem::create_directories(t->path() / "scenes");
      std::filesystem::create_directories(t->path() / "prefabs");
    }
    std::ofstream(first.path() / "scenes" / "Yard.json") << R"({"objects": [{"name": "Gate"}, {"prefab": "Shed"}]})";
    // This prefab wraps its root in an "objects" array, while other prefab files in these tests
    // are the root object itself; the loader takes both.
    std::ofstream(first.path() / "prefabs" / "Shed.json") << R"({"objects": [{"name": "Shed", "children": [{"name": "Door"}]}]})";
    std::ofstream(second.path() / "scenes" / "Yard.json") << R"({"objects": [{"name": "Fence"}]})";
  }
};

// A scene read ahead loads as one read at its load; a read ahead of a file that is
// not there, or of another asset folder, leaves the load to read and report.
TEST_F(Loader, ASceneReadAheadIsWhatItsLoadFindsInTheCurrentFolder) {
  SceneFolders folders;
  ScopedLogCapture log;
  struct Case {
    const char* name;
    const char* scene;
    bool switchFolder;
    const char* loaded;
  };
  for (const Case& c : {Case{"same folder", "Yard", false, "Gate Shed Door "},
                        Case{"folder switched after", "Yard", true, "Fence "},
                        Case{"no such scene", "Orchard", false, "refused"}}) {
    // The root is set anew for each case, since the case before may have left it at the second
    // folder.
    assets::setRoot(folders.first.path());
    SceneLoader::readAhead(c.scene);
    // The switch falls between reading ahead and loading. If the load used what was read from the
    // first folder, it would give "Gate Shed Door " instead of "Fence ".
    if (c.switchFolder) assets::setRoot(folders.second.path());
    EXPECT_EQ(objectNames(SceneLoader::load(c.scene)), c.loaded) << c.name;
  }
  assets::setRoot({});
  // The read ahead of the missing scene must stay silent, or this count would be 2.
  EXPECT_EQ(log.errorCount(), 1);  // the missing scene, once, by its load
  EXPECT_TRUE(log.contains("cannot load scene 'Orchard'"));
}

TEST_F(Loader, AStrictLoadRefusedForAFaultInsideAPrefabNamesTheSceneAndThePrefab) {
  test::StrictLoads strict;
  ScopedLogCapture log;
  TempDir temp;
  std::filesystem::create_directories(temp.path() / "scenes");
  std::filesystem::create_directories(temp.path() / "prefabs");
  std::ofstream(temp.path() / "scenes" / "Level.json") << R"({"objects": [{"name": "A"}, {"prefab": "Part"}]})";
  // The scene file is sound by itself; the fault is the id 'nobody', which neither the prefab nor
  // the scene defines.
  std::ofstream(temp.path() / "prefabs" / "Part.json")
      << R"({"objects": [{"name": "Part", "components": [{"type": "Holder", "target": "nobody"}]}]})";
  assets::setRoot(temp.path());
  auto scene = SceneLoader::load("Level");
  assets::setRoot({});
  EXPECT_EQ(scene, nullptr);
  ASSERT_EQ(log.errorCount(), 1);
  // The message gives the scene first and then the prefab inside it, so the faulty file can be
  // found even when several scenes use it.
  EXPECT_TRUE(log.contains("scenes/Level.json, in prefabs/Part.json")) << log.sink().lines.front().text;
  EXPECT_TRUE(log.contains("'nobody'"));
}

TEST_F(Loader, PrefabInstancesTakeOverridesAndKeepTheirOwnIdsLocal) {
  TempDir temp;
  const std::filesystem::path& dir = temp.path();
  std::filesystem::create_directories(dir / "prefabs");
  std::ofstream(dir / "prefabs" / "Lamp.json") << R"({"name": "Lamp", "components": [
      {"type": "Holder", "count": 1, "target": "bulb"}],
    "children": [{"id": "bulb", "name": "Bulb", "components": [{"type": "Holder", "text": "off"}]}]})";
  assets::setRoot(dir);
  // LampA changes its root's Holder directly and its child's through "overrides", keyed by the
  // child's name. LampB changes only its name, so it shows what the prefab file gives by itself.
  engine.replaceActiveScene(parse(R"({"objects": [
    {"prefab": "Lamp", "name": "LampA", "position": [5, 0, 0], "components": [{"type": "Holder", "count": 7}],
     "overrides": {"Bulb": {"components": [{"type": "Holder", "text": "on", "target": "stand"}]}}},
    {"prefab": "Lamp", "name": "LampB"},
    {"id": "stand", "name": "Stand"}]})"));
  assets::setRoot({});
  GameObject* a = engine.activeScene().findByPath("LampA");
  GameObject* b = engine.activeScene().findByPath("LampB");
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->getComponent<Holder>()->count, 7);
  // The overrides belong to one instance: LampB, built after LampA from the same file, still has
  // the file's count of 1.
  EXPECT_EQ(b->getComponent<Holder>()->count, 1);
  EXPECT_EQ(a->node().position().x, 5);
  Holder* bulbA = engine.activeScene().findByPath("LampA/Bulb")->getComponent<Holder>();
  Holder* bulbB = engine.activeScene().findByPath("LampB/Bulb")->getComponent<Holder>();
  EXPECT_EQ(bulbA->text, "on");
  EXPECT_EQ(bulbB->text, "off");
  // A reference written in an override can use the scene's ids: "stand" is defined in the scene
  // and not in the prefab.
  EXPECT_EQ(bulbA->target->name(), "Stand");
  // Both instances carry the id "bulb" without counting as duplicates, and each root finds its own
  // Bulb. With shared ids the second lamp would clash with the first or point into it.
  EXPECT_EQ(a->getComponent<Holder>()->target.get(), &bulbA->gameObject());
  EXPECT_EQ(b->getComponent<Holder>()->target.get(), &bulbB->gameObject());
}

TEST_F(Loader, APrefabNamesSceneObjectsBuiltAfterItByIdAndByPathAtAnyDepth) {
  TempDir temp;
  const std::filesystem::path& dir = temp.path();
  std::filesystem::create_directories(dir / "prefabs");
  // "own" is an id inside the prefab, while "manager" and "/Later/Spot" exist only in the scene
  // that uses it. Inner, a prefab within this prefab, looks for the same scene objects from one
  // level deeper.
  std::ofstream(dir / "prefabs" / "Zone.json") << R"({"name": "Zone", "components": [
      {"type": "Holder", "target": "manager", "spot": "/Later/Spot", "probe": "own"}],
    "children": [{"id": "own", "name": "Own", "components": [{"type": "Probe"}]}, {"prefab": "Inner"}]})";
  std::ofstream(dir / "prefabs" / "Inner.json") << R"({"name": "Inner", "components": [
      {"type": "Holder", "target": "manager", "list": ["manager", "/Later"]}]})";
  assets::setRoot(dir);
  // With strict loading, a reference that could not be resolved makes the parse throw instead of
  // leaving an empty field.
  StrictLoads strict;
  // Zone stands first on purpose: its references must wait until Manager and Later have been
  // built. Resolving them as soon as the prefab was finished would fail.
  engine.replaceActiveScene(parse(R"({"objects": [
    {"prefab": "Zone"},
    {"id": "manager", "name": "Manager"},
    {"name": "Later", "children": [{"name": "Spot"}]}]})"));
  assets::setRoot({});
  Holder* zone = engine.activeScene().findByPath("Zone")->getComponent<Holder>();
  Holder* inner = engine.activeScene().findByPath("Zone/Inner")->getComponent<Holder>();
  GameObject* manager = engine.activeScene().findByPath("Manager");
  ASSERT_TRUE(zone && inner && manager);
  EXPECT_EQ(zone->target.get(), manager);
  ASSERT_TRUE(zone->spot);
  EXPECT_EQ(zone->spot->gameObject().name(), "Spot");
  ASSERT_TRUE(zone->probe);
  EXPECT_EQ(zone->probe->gameObject().name(), "Own");
  EXPECT_EQ(inner->target.get(), manager);
  ASSERT_EQ(inner->list.size(), 2u);
  EXPECT_EQ(inner->list[1]->name(), "Later");
}

TEST_F(Loader, CloneCopiesFieldsAndRemapsReferencesInsideTheCopy) {
  // The list mixes a reference out of the subtree with one into it, and the event targets the
  // inner object, so the copy has to treat the two kinds differently.
  Holder& h = load(R"({"objects": [
    {"id": "root", "name": "Root", "components": [{"type": "Holder", "count": 3, "target": "inner",
      "list": ["outside", "inner"],
      "onFire": [{"target": "inner", "component": "Holder", "op": "Set", "arg": 2}]}],
     "children": [{"id": "inner", "name": "Inner", "components": [{"type": "Holder"}]}]},
    {"id": "outside", "name": "Outside"}]})");
  engine.step(1.0 / 60);
  GameObject* copy = SceneLoader::clone(h.gameObject());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->name(), "Root(Clone)");
  Holder* c = copy->getComponent<Holder>();
  // The child is reached by index from the copy, so it cannot be confused with the original Inner.
  GameObject* copyInner = &copy->node().child(0).gameObject();
  EXPECT_EQ(c->count, 3);
  EXPECT_EQ(c->target.get(), copyInner);
  // Outside is not part of the cloned subtree, so the copy keeps pointing at the original object,
  // while its references to Inner move to the new Inner.
  EXPECT_EQ(c->list[0]->name(), "Outside");
  EXPECT_EQ(c->list[1].get(), copyInner);
  c->Fire();
  // Firing the copy's event runs Set with 2 on its target, which records "int 2". The original
  // Inner records nothing, so the targets of event calls are remapped like ordinary fields.
  EXPECT_EQ(copyInner->getComponent<Holder>()->calls, std::vector<std::string>{"int 2"});
  EXPECT_TRUE(h.target->getComponent<Holder>()->calls.empty());
}

}  // namespace
}  // namespace tp::test
