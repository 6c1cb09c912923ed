// SPDX-License-Identifier: MIT
// Timelines and animator controllers are read ahead on workers wherever a scene or
// prefab file names them, and what the load then finds is what one read gives.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/anim/animator.h"
#include "platform/anim/animator_controller.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/temp_dir.h"
#include "platform/cutscene/timeline.h"
#include "platform/reflect/assets.h"
#include "platform/reflect/field_codec.h"
#include "platform/reflect/registry.h"
#include "platform/reflect/scene_loader.h"
#include "platform/render/model.h"
#include "platform/render/model_fixture.h"

namespace tp {

/// Holds cutscenes in a list, as a level's manager does, or only their names.
class CutsceneList : public Component {
 public:
  // Naming a timeline in this field loads it, while the same name in the string list below stays
  // plain text. The tests use the two fields to tell using an asset from merely mentioning it.
  std::vector<TimelineAsset> cutscenes;
  std::vector<std::string> names;
  static void bind(Binder<CutsceneList>& b) {
    b.field("cutscenes", &CutsceneList::cutscenes).field("names", &CutsceneList::names);
  }
};
TP_REGISTER_COMPONENT(CutsceneList);

namespace test {
namespace {

// Intro and Outro between them hold the data the comparison helpers walk through: binding names,
// intervals, camera keys, a path and a cue.
constexpr const char* kIntro = R"({"duration": 2, "bindings": {"Camera": ""}, "tracks": [
  {"type": "activation", "binding": "Camera", "intervals": [[0, 2]]},
  {"type": "camera", "binding": "Camera", "keys": [{"time": 0, "position": [0, 1, 0], "rotation": [0, 0, 0]},
                                                  {"time": 2, "position": [4, 1, 0], "rotation": [0, 90, 0]}]}]})";
constexpr const char* kOutro = R"({"duration": 1, "tracks": [
  {"type": "animation", "path": "Hero", "cues": [{"time": 0.5, "state": "Wave"}]}]})";
// Wave takes its clip from the Tiny model, so reading this controller also reads a model. Idle has
// no clip, which gives the comparison a state with an empty one.
constexpr const char* kWalker = R"({"parameters": [{"name": "Waving", "type": "bool"}],
  "model": {"name": "Tiny", "loop": ["Wave"]},
  "layers": [{"defaultState": "Idle", "states": [{"name": "Idle"}, {"name": "Wave", "clip": "Wave"}],
              "transitions": [{"from": "Idle", "to": "Wave", "conditions": [{"param": "Waving", "equals": true}]}]}]})";

/// An assets folder of its own: two timelines, a controller over the tiny model,
/// and a bad timeline and controller.
class ReadAheadByName : public ::testing::Test {
 protected:
  // The root is set last, when the files are in place. The check on the model is an EXPECT because
  // GoogleTest's ASSERT macros return from the function and cannot be used in a constructor.
  ReadAheadByName() {
    write("timelines/Intro.json", kIntro);
    write("timelines/Outro.json", kOutro);
    // Well-formed JSON that fails on its content: a timeline without a duration and, below, a
    // controller without layers. The error therefore comes from parsing and not from a missing
    // file.
    write("timelines/Broken.json", R"({"tracks": []})");
    write("animators/Walker.json", kWalker);
    write("animators/Jammed.json", R"({"layers": []})");
    std::filesystem::create_directories(root.path() / "models");
    EXPECT_TRUE(TinyModel().write(root.path() / "models" / "Tiny.glb"));
    assets::setRoot(root.path());
  }
  // The body runs before the members are destroyed, so the root is reset while the temporary
  // folder still exists.
  ~ReadAheadByName() override { assets::setRoot({}); }

  void write(const std::string& file, const char* text) {
    std::filesystem::create_directories((root.path() / file).parent_path());
    // The stream is a temporary, so the file is flushed and closed at the end of this statement
    // and can be read right after.
    std::ofstream(root.path() / file) << text;
  }
  // Reads the file directly instead of asking the timeline or controller cache, which gives the
  // tests a separate result to compare with.
  Json file(const std::string& name) { return assets::readJsonFile(root.path() / name, name); }
  std::unique_ptr<Scene> parse(const char* json) {
    // The path given here is the start of the location in error lines, which the last test matches
    // word for word.
    return SceneLoader::parse(Json::parse(json), "scenes/Test.json", "Test");
  }

  // Declared first and so destroyed last: the engine and the log capture are gone before the
  // folder is.
  test::TempDir root;
  Engine engine;
  ScopedLogCapture log;
};

std::string textOf(ScopedLogCapture& log) {
  std::string text;
  for (const LogLine& line : log.sink().lines) text += line.text + "\n";
  return text;
}

// Compares by content, since the two timelines come from separate parses. The size checks are
// ASSERTs because the loops index both sides with one counter; a failing one leaves this helper
// but not the calling test.
void expectSameTimeline(const Timeline& a, const Timeline& b) {
  EXPECT_EQ(a.name, b.name);
  EXPECT_EQ(a.duration, b.duration);
  EXPECT_EQ(a.bindingNames, b.bindingNames);
  ASSERT_EQ(a.tracks.size(), b.tracks.size());
  for (std::size_t i = 0; i < a.tracks.size(); ++i) {
    const TimelineTrack &x = a.tracks[i], &y = b.tracks[i];
    EXPECT_EQ(x.type, y.type);
    EXPECT_EQ(x.binding, y.binding);
    EXPECT_EQ(x.path, y.path);
    ASSERT_EQ(x.intervals.size(), y.intervals.size());
    for (std::size_t k = 0; k < x.intervals.size(); ++k) EXPECT_EQ(x.intervals[k].end, y.intervals[k].end);
    ASSERT_EQ(x.keys.size(), y.keys.size());
    for (std::size_t k = 0; k < x.keys.size(); ++k) {
      EXPECT_EQ(x.keys[k].position, y.keys[k].position);
      EXPECT_EQ(x.keys[k].rotation, y.keys[k].rotation);
    }
    ASSERT_EQ(x.cues.size(), y.cues.size());
    for (std::size_t k = 0; k < x.cues.size(); ++k) EXPECT_EQ(x.cues[k].state, y.cues[k].state);
  }
}

void expectSameController(const AnimatorController& a, const AnimatorController& b) {
  EXPECT_EQ(a.name, b.name);
  ASSERT_EQ(a.parameters.size(), b.parameters.size());
  for (std::size_t i = 0; i < a.parameters.size(); ++i) EXPECT_EQ(a.parameters[i].name, b.parameters[i].name);
  ASSERT_EQ(a.slots.size(), b.slots.size());
  for (std::size_t i = 0; i < a.slots.size(); ++i) {
    EXPECT_EQ(a.slots[i].path, b.slots[i].path);
    EXPECT_EQ(a.slots[i].property, b.slots[i].property);
  }
  ASSERT_EQ(a.layers.size(), b.layers.size());
  for (std::size_t l = 0; l < a.layers.size(); ++l) {
    const AnimatorLayer &x = a.layers[l], &y = b.layers[l];
    EXPECT_EQ(x.defaultState, y.defaultState);
    EXPECT_EQ(x.transitions.size(), y.transitions.size());
    ASSERT_EQ(x.states.size(), y.states.size());
    for (std::size_t s = 0; s < x.states.size(); ++s) {
      EXPECT_EQ(x.states[s].name, y.states[s].name);
      EXPECT_EQ(x.states[s].curveSlots, y.states[s].curveSlots);
      // Converting to bool compares whether a clip is present and not the two pointers, which may
      // differ for equal clips.
      ASSERT_EQ(bool(x.states[s].clip), bool(y.states[s].clip));
      // Both sides lack a clip here, as Idle does, so there is nothing to dereference.
      if (!x.states[s].clip) continue;
      const AnimationClip &p = *x.states[s].clip, &q = *y.states[s].clip;
      EXPECT_EQ(p.length, q.length);
      EXPECT_EQ(p.loop, q.loop);
      ASSERT_EQ(p.curves.size(), q.curves.size());
      for (std::size_t c = 0; c < p.curves.size(); ++c) {
        EXPECT_EQ(p.curves[c].path, q.curves[c].path);
        ASSERT_EQ(p.curves[c].keys.size(), q.curves[c].keys.size());
        for (std::size_t k = 0; k < p.curves[c].keys.size(); ++k)
          EXPECT_EQ(p.curves[c].keys[k].value, q.curves[c].keys[k].value);
        EXPECT_EQ(p.curves[c].rotations, q.curves[c].rotations);
      }
    }
  }
}

// Follows names through the two stages of a read ahead: parsing the scene starts it, and the first
// load or find takes the result. An object's name or an entry in a list of strings is enough to
// start one.
TEST_F(ReadAheadByName, ANameInAnyFieldOrListIsReadAheadAndIsWhatOneReadGives) {
  // Named only by an object's name and in a list of names: read ahead, not yet found.
  auto scene = parse(R"({"objects": [
    {"name": "Walker"},
    {"name": "Manager", "components": [{"type": "CutsceneList", "names": ["Intro", "Outro"]}]}]})");
  ASSERT_TRUE(scene);
  // While prefetching is true, the asset has been requested but no load has taken it yet. Walker
  // is just an object's name here.
  EXPECT_TRUE(AnimatorController::cache().prefetching("Walker"));
  EXPECT_TRUE(Timeline::cache().prefetching("Intro"));
  EXPECT_TRUE(Timeline::cache().prefetching("Outro"));

  TimelineAsset intro = Timeline::load("Intro");
  EXPECT_FALSE(Timeline::cache().prefetching("Intro")) << "found: taken from the read ahead";
  expectSameTimeline(*intro, *Timeline::parse(file("timelines/Intro.json"), "Intro", "timelines/Intro.json"));
  expectSameTimeline(*Timeline::load("Outro"),
                     *Timeline::parse(file("timelines/Outro.json"), "Outro", "timelines/Outro.json"));

  // The controller read ahead read its model through the model cache, which keeps it for the scene.
  AnimatorControllerAsset walker = AnimatorController::load("Walker");
  ASSERT_TRUE(walker);
  EXPECT_TRUE(Model::cache().prefetching("Tiny"));
  // Finding the model takes it out of the read ahead, so the check above must come before this
  // line and the one below after it.
  EXPECT_FALSE(Model::find("Tiny")->placeholder);
  EXPECT_FALSE(Model::cache().prefetching("Tiny"));
  expectSameController(*walker, *AnimatorController::parse(file("animators/Walker.json"), "Walker",
                                                           "animators/Walker.json"));
  // Manager is also a name in the scene but matches no file in the folder, and that must not be
  // logged.
  EXPECT_EQ(log.errorCount(), 0);
}

// Here the names stand in fields that need the assets, so parsing the scene both starts the read
// ahead and takes its result.
TEST_F(ReadAheadByName, AFieldThatUsesTheNamesFindsThemAsOneReadAloneWould) {
  auto scene = parse(R"({"objects": [
    {"name": "Manager", "components": [{"type": "CutsceneList", "cutscenes": ["Intro", "Outro"]}]},
    {"name": "Hero", "components": [{"type": "Animator", "controller": "Walker"}]}]})");
  ASSERT_TRUE(scene);
  const auto& list = scene->findByPath("Manager")->getComponent<CutsceneList>()->cutscenes;
  ASSERT_EQ(list.size(), 2u);
  // Compares pointers: a later load by name must return the very object the list holds, not an
  // equal copy.
  EXPECT_EQ(list[0], Timeline::load("Intro")) << "the list holds the cached timelines";
  expectSameTimeline(*list[1], *Timeline::parse(file("timelines/Outro.json"), "Outro", "timelines/Outro.json"));
  // Already taken while the field was filled in, without a load by the test.
  EXPECT_FALSE(Timeline::cache().prefetching("Intro"));
  const Animator* animator = scene->findByPath("Hero")->getComponent<Animator>();
  ASSERT_TRUE(animator->controller());
  expectSameController(*animator->controller(), *AnimatorController::parse(file("animators/Walker.json"), "Walker",
                                                                          "animators/Walker.json"));
  EXPECT_EQ(log.errorCount(), 0);
}

// In both cases an earlier object merely bears the bad asset's name, so the read ahead begins
// before any field uses it. The error must still appear once, with the location of the field that
// uses the asset.
TEST_F(ReadAheadByName, ABadTimelineOrControllerReadAheadIsReportedOnceWhereItIsUsedAndTheRestLoads) {
  struct Case {
    const char* scene;
    const char* error;     // the one line, as a load without read ahead gives it
    const char* location;  // where the load was when it found the name
  };
  // The list index in the location counts from zero: Intro is entry 0 and loads, Broken is entry 1
  // and is reported as cutscenes[1].
  const Case cases[] = {
      {R"({"objects": [{"name": "Broken"},
         {"name": "Manager", "components": [{"type": "CutsceneList", "cutscenes": ["Intro", "Broken"]}]},
         {"name": "After"}]})",
       "timeline 'Broken' cannot be loaded: timelines/Broken.json: top level: the duration must be above 0",
       "scenes/Test.json: object 'Manager', component CutsceneList, field 'cutscenes[1]'"},
      {R"({"objects": [{"name": "Jammed"},
         {"name": "Hero", "components": [{"type": "Animator", "controller": "Jammed"}]},
         {"name": "After"}]})",
       "animation controller 'Jammed' cannot be loaded: animators/Jammed.json: layers: a controller needs at least one layer",
       "scenes/Test.json: object 'Hero', component Animator, field 'controller'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    // A capture for each case, so that the counts below start at zero.
    ScopedLogCapture lines;
    auto scene = parse(c.scene);
    ASSERT_TRUE(scene);
    EXPECT_EQ(lines.count(c.error), 1) << textOf(lines);
    // The full line is the location, a colon and a space, then the error itself.
    EXPECT_TRUE(lines.contains(std::string(c.location) + ": " + c.error)) << textOf(lines);
    // The total is one as well, so the read ahead added no error line of its own.
    EXPECT_EQ(lines.errorCount(), 1) << textOf(lines);
    // After stands behind the failing object in the file, so finding it shows that the load went
    // on past the error.
    EXPECT_NE(scene->findByPath("After"), nullptr);
  }
}

}  // namespace
}  // namespace test
}  // namespace tp
