// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/cutscene/cutscene_director.h"
#include "platform/reflect/load_context.h"
#include "platform/reflect/scene_loader.h"

namespace tp::test {
namespace {

/// The cutscenes in the order the game lists them.
const char* const kCutscenes[] = {
    "Level1StartTimeLine",  "Level1SchoolTimeLine",  "Level2StartTimeLine",  "Level2ClassTimeLine",
    "Level3StartTimeLine",  "Level3ScotterTimeLine", "Level3EndTimeLine",    "Level4StartTimeLine",
    "Level4HitTimeLine",    "Level4EndTimeLine",     "Level5StartTimeLine",  "Level5CookiesTimeLine",
    "Level5EndTimeLine",    "Level6StartTimeLine",   "Level6barrelTimeLine", "Level6EndTimeLine",
    "Level7StartTimeLine",  "Level7SkateTimeLine",   "Level7EndtimeLine",    "Level8StartTimeLine",
    "Level8petroltimeLine", "Level8MatchtimeLine",   "Level8EndtimeLine",    "Level9StartTimeLine",
    "Level9PlantTimeLine",  "Level9EndTimeLine",     "Level10StartTimeLine", "Level10SkullTimeLine",
    "Level10EndTimeLine",
};

// Goes through every name in the list with the same checks, so a new cutscene is covered as soon
// as its name is added there.
TEST(TimelineAssets, EveryCutsceneLoadsAndBindsOnlyTheCameraAndTheTitle) {
  // Pins the length of the list at compile time: adding or dropping a name fails the build until
  // this number is changed too.
  static_assert(std::size(kCutscenes) == 29);
  for (const char* name : kCutscenes) {
    // The loop reuses the same assertions for each name, so the trace is what tells a reader which
    // cutscene failed.
    SCOPED_TRACE(name);
    TimelineAsset t = Timeline::load(name);
    // Fatal, because the lines below dereference the asset. A failure here ends the whole test,
    // and the names after this one are not tried.
    ASSERT_TRUE(t);
    EXPECT_GE(t->duration, 2.0);
    EXPECT_LE(t->duration, 10.0);
    // Comparing whole vectors fixes the order as well as the names, and a third binding fails.
    EXPECT_EQ(t->bindingNames, (std::vector<std::string>{"CutsceneCamera", "CutsceneTitle"}));
    // Guards the three uses of tracks[0] below, which would read past the end of an empty vector.
    ASSERT_FALSE(t->tracks.empty());
    EXPECT_EQ(t->tracks[0].binding, "CutsceneCamera");
    // Both ends count: in a timeline of 5 seconds the camera track must be active at 0 and still
    // active at exactly 5.
    EXPECT_TRUE(t->tracks[0].activeAt(0));
    EXPECT_TRUE(t->tracks[0].activeAt(t->duration));
  }
}

TEST(TimelineAssets, ACutsceneShowsTheCameraAndTheTitleAndPutsThemBackWhenItEnds) {
  Engine engine;
  // The director is never handed these two objects. Their names, equal to the timeline's bindings,
  // are the link between them and the cutscene.
  GameObject& camera = GameObject::create("CutsceneCamera");
  GameObject& title = GameObject::create("CutsceneTitle");
  // Both start inactive, so being active after one second proves the cutscene switched them on,
  // and being inactive at the end proves the earlier state came back.
  camera.setActive(false);
  title.setActive(false);
  auto& director = GameObject::create("Director").addComponent<CutsceneDirector>();
  director.play(std::string("Level1StartTimeLine"));
  engine.runSeconds(1);
  EXPECT_TRUE(camera.activeSelf());
  EXPECT_TRUE(title.activeSelf());
  // One second has already run, so this goes a full second past the end. With a duration of 2 the
  // clock stops at 3.
  engine.runSeconds(director.duration());
  EXPECT_FALSE(director.isPlaying());
  EXPECT_FALSE(camera.activeSelf());
  EXPECT_FALSE(title.activeSelf());
}

TEST(TimelineAssets, MalformedTimelinesFailNamingTheFileAndTheField) {
  // Each pair holds a document with one mistake and a piece of the message it must cause. Messages
  // that list the accepted values are cut at "is not one of", so a longer list does not break the
  // test.
  const std::pair<const char*, const char*> cases[] = {
      {R"({"tracks": []})", "top level: the duration must be above 0"},
      {R"({"duration": 1, "tracks": [{"type": "sound", "binding": "A"}]})", "tracks[0].type: 'sound' is not one of"},
      {R"({"duration": 1, "tracks": [{"type": "activation", "intervals": [[0, 1]]}]})",
       "tracks[0]: a track names its object by \"binding\" or by \"path\""},
      {R"({"duration": 1, "bindings": {"A": ""}, "tracks": [{"type": "activation", "binding": "B", "intervals": []}]})",
       "tracks[0].binding: 'B' is not listed in \"bindings\""},
      {R"({"duration": 1, "tracks": [{"type": "activation", "binding": "A", "intervals": [[2, 1]]}]})",
       "tracks[0].intervals[0]: needs 0 <= start <= end"},
      {R"({"duration": 1, "tracks": [{"type": "activation", "binding": "A", "intervals": [], "after": "later"}]})",
       "tracks[0].after: 'later' is not one of"},
      {R"({"duration": 1, "tracks": [{"type": "animation", "binding": "A", "cues": [{"time": 1, "state": "X"}, {"time": 0, "state": "Y"}]}]})",
       "tracks[0].cues[1].time: cue times must be 0 or more and must not decrease"},
      {R"({"duration": 1, "tracks": [{"type": "camera", "binding": "A", "keys": [{"time": 0, "position": [0, 0]}]}]})",
       "tracks[0].keys[0].position: expected [x, y, z]"},
      {R"({"duration": 1, "tracks": [{"type": "transform", "binding": "A", "curves": [{"property": "colour", "keys": []}]}]})",
       "tracks[0].curves[0].property: 'colour' is not one of"},
  };
  for (const auto& [json, message] : cases) {
    SCOPED_TRACE(json);
    try {
      // Json::parse sits inside the try as well, but just LoadError is caught: any other exception
      // escapes and fails the test.
      Timeline::parse(Json::parse(json), "Bad", "timelines/Bad.json");
      // Reached when parse returns instead of throwing. The failure is not fatal, so the remaining
      // cases still run.
      ADD_FAILURE() << "expected a LoadError";
    } catch (const LoadError& e) {
      std::string what = e.what();
      // Searching backwards from position 0 can match nowhere but the start, so this is a "starts
      // with" check on the file name.
      EXPECT_EQ(what.rfind("timelines/Bad.json: ", 0), 0u) << what;
      EXPECT_NE(what.find(message), std::string::npos) << what;
    }
  }
}

TEST(TimelineAssets, ATimelineNameThatDoesNotLoadIsLoggedAndTheSceneStillLoads) {
  Engine engine;
  // Must exist before the scene is parsed, since the message it counts is logged during the parse.
  ScopedLogCapture log;
  auto scene = SceneLoader::parse(Json::parse(R"({"objects": [
    {"name": "Director", "components": [{"type": "CutsceneDirector", "timeline": "NoSuchTimeline"}]}]})"),
                                  "scenes/Test.json", "Test");
  ASSERT_TRUE(scene);
  // The message has to name file, object, component and field, and appear exactly once; a repeated
  // report fails too.
  EXPECT_EQ(log.count("scenes/Test.json: object 'Director', component CutsceneDirector, field 'timeline': "
                      "timeline 'NoSuchTimeline' cannot be loaded"),
            1);
  // The same name throws when loaded directly, so it is the scene loading that turns the error
  // into a log line.
  EXPECT_THROW(Timeline::load("NoSuchTimeline"), LoadError);
}

}  // namespace
}  // namespace tp::test
