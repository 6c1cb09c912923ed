// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "platform/anim/animator.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/cutscene/cutscene_director.h"
#include "platform/reflect/registry.h"
#include "platform/reflect/scene_loader.h"

namespace tp::test {
namespace {

// Drives CutsceneDirector through short timelines and checks what the tracks do to scene objects
// over time. The fixture builds named objects that the timeline's bindings find, counts stop
// events, and advances the engine in quarter-second frames, so times compare exactly. Playing
// applies the timeline's first moment at once, engine steps move it on, and ending it puts
// activated objects back as they were. The last test reads its director, bindings and stop calls
// from scene JSON instead.
constexpr double kFrame = 0.25;  // exact in binary

// Four seconds: the camera for the whole shot, the title from 1 to 2 s, the
// door's hinge turning to 90 degrees by the end.
constexpr const char* kShot = R"({
  "duration": 4,
  "bindings": {"Camera": "films", "Title": "title card", "Door": "a door"},
  "tracks": [
    {"type": "activation", "binding": "Camera", "intervals": [[0, 4]]},
    {"type": "activation", "binding": "Title", "intervals": [[1, 2]]},
    {"type": "transform", "binding": "Door",
     "curves": [{"path": "Hinge", "property": "rotation", "keys": [[0, 0, 0, 0], [4, 0, 90, 0]]}]}
  ]})";

// The name matters beyond the asset itself: the director's log lines quote it, and tests look for
// Shot there.
TimelineAsset parseTimeline(const char* json, const char* name = "Shot") {
  return Timeline::parse(Json::parse(json), name, std::string("timelines/") + name + ".json");
}

class DirectorTest : public ::testing::Test {
 protected:
  Engine engine;
  ScopedLogCapture log;
  GameObject& camera = GameObject::create("Camera");
  GameObject& title = GameObject::create("Title");
  GameObject& door = GameObject::create("Door");
  // A child of Door, because the transform curve gives the path Hinge relative to the bound
  // object.
  Node& hinge = GameObject::create("Hinge", &door.node()).node();
  CutsceneDirector& director = GameObject::create("Director").addComponent<CutsceneDirector>();
  int stops = 0;

  // Camera and Title start inactive, so both the activation and its undoing can be seen. The
  // listener counts stop events, which lets tests tell a stop from a silent replacement.
  void SetUp() override {
    camera.setActive(false);
    title.setActive(false);
    director.timeline = parseTimeline(kShot);
    director.onStopped.addListener([this] { ++stops; });
  }
  void seconds(double s) {
    // Adding 0.5 rounds to the nearest whole frame: 2.25 s gives 9.5, cut to 9 frames. A span
    // below half a frame runs none.
    for (int i = 0; i < static_cast<int>(s / kFrame + 0.5); ++i) engine.step(kFrame);
  }
  // The w of a unit quaternion is the cosine of half the angle, so w = 0.7071 gives 2 x 45 = 90
  // degrees. The absolute value is there because q and -q are the same rotation, and the cap at 1
  // keeps rounding from turning acos into NaN. The result is unsigned and holds for any axis.
  float hingeYaw() const { return glm::degrees(2.0f * std::acos(std::min(1.0f, std::abs(hinge.localRotation().w)))); }
};

TEST_F(DirectorTest, ATimelineActivatesAnObjectOverItsIntervalAndRevertsItAtTheEnd) {
  director.play();
  EXPECT_TRUE(camera.activeSelf());  // applied at once
  EXPECT_FALSE(title.activeSelf());
  struct Moment {
    double at;
    bool title;
  };
  // Times must ascend, since the loop steps forward by the difference. The title's interval from 1
  // to 2 s includes both ends: on at 1.0, still on at 2.0, off one frame later.
  const Moment moments[] = {{0.75, false}, {1.0, true}, {1.5, true}, {2.0, true}, {2.25, false}, {3.75, false}};
  double now = 0;
  for (const Moment& m : moments) {
    seconds(m.at - now);
    now = m.at;
    SCOPED_TRACE("at " + std::to_string(m.at));
    EXPECT_DOUBLE_EQ(director.time(), m.at);
    EXPECT_EQ(title.activeSelf(), m.title);
    EXPECT_TRUE(camera.activeSelf());
  }
  EXPECT_EQ(stops, 0);
  // This frame reaches 4 s, the duration, so the director stops, reverts the camera and goes back
  // to time 0.
  seconds(0.25);
  EXPECT_EQ(director.state(), CutsceneDirector::State::Stopped);
  EXPECT_EQ(stops, 1);
  EXPECT_FALSE(camera.activeSelf());
  EXPECT_EQ(director.time(), 0.0);
  seconds(1);
  EXPECT_EQ(stops, 1);
}

TEST_F(DirectorTest, SettingTheTimeNearTheEndLetsTheRemainderPlayOutAndStop) {
  director.play();
  seconds(0.5);
  EXPECT_DOUBLE_EQ(director.duration(), 4.0);
  director.setTime(director.duration() - 0.1);
  EXPECT_DOUBLE_EQ(director.time(), 3.9);
  EXPECT_TRUE(director.isPlaying());
  EXPECT_EQ(stops, 0);
  // One frame of 0.25 s passes the remaining 0.1 s. Setting the time alone did not end playback.
  seconds(0.25);
  EXPECT_EQ(stops, 1);
  EXPECT_FALSE(director.isPlaying());
  // Unlike the activation, the hinge's pose stays after the stop.
  EXPECT_NEAR(hingeYaw(), 90.0f, 0.01f);  // the last moment was applied before stopping
  EXPECT_FALSE(camera.activeSelf());
}

TEST_F(DirectorTest, TheWrapModeDecidesWhatHappensAtTheEnd) {
  struct Case {
    DirectorWrapMode mode;
    bool playing;
    double time;
    int stops;
    bool camera;
  };
  // After 4.5 s of a 4 s timeline, None has stopped and reverted, Hold rests at 4.0 and still
  // counts as playing, and Loop is at 4.5 - 4 = 0.5.
  const Case cases[] = {
      {DirectorWrapMode::None, false, 0.0, 1, false},
      {DirectorWrapMode::Hold, true, 4.0, 0, true},
      {DirectorWrapMode::Loop, true, 0.5, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    // Stop before clearing the counter: a director left playing by the previous case raises a stop
    // event here, which would otherwise be counted in the next one.
    director.stop();
    stops = 0;
    director.wrapMode = c.mode;
    director.play();
    seconds(4.5);
    EXPECT_EQ(director.isPlaying(), c.playing);
    EXPECT_DOUBLE_EQ(director.time(), c.time);
    EXPECT_EQ(stops, c.stops);
    EXPECT_EQ(camera.activeSelf(), c.camera);
  }
}

TEST_F(DirectorTest, PauseHoldsTheTimeAndResumeGoesOn) {
  director.play();
  seconds(1);
  director.pause();
  seconds(2);
  EXPECT_EQ(director.state(), CutsceneDirector::State::Paused);
  EXPECT_DOUBLE_EQ(director.time(), 1.0);
  EXPECT_TRUE(title.activeSelf());
  director.play();  // resumes a paused director
  // 1 s before the pause plus 1.25 s after it is 2.25 s, past the end of the title's interval; the
  // two paused seconds do not count.
  seconds(1.25);
  EXPECT_DOUBLE_EQ(director.time(), 2.25);
  EXPECT_FALSE(title.activeSelf());
}

TEST_F(DirectorTest, StopEndsEarlyAndPlayingAnotherTimelineEndsTheFirstWithoutAStopEvent) {
  director.play();
  seconds(1);
  // The old timeline is reverted before the new one applies, so the camera goes off while the
  // title, covered from time 0, comes on.
  director.play(parseTimeline(R"({"duration": 1, "tracks": [{"type": "activation", "binding": "Title", "intervals": [[0, 1]]}]})",
                              "Other"));
  EXPECT_EQ(stops, 0);
  EXPECT_FALSE(camera.activeSelf());  // the first timeline's object went back
  EXPECT_TRUE(title.activeSelf());
  EXPECT_DOUBLE_EQ(director.duration(), 1.0);
  director.stop();
  EXPECT_EQ(stops, 1);
  EXPECT_FALSE(title.activeSelf());
  // Stopping a stopped director raises no further event.
  director.stop();
  EXPECT_EQ(stops, 1);
}

TEST_F(DirectorTest, CameraAndAnimationTracksPoseTheCameraAndPlayStates) {
  Animator& animator = door.addComponent<Animator>();
  animator.setController(AnimatorController::parse(
      Json::parse(R"({"layers": [{"states": [{"name": "Shut"}, {"name": "Swing"}, {"name": "Rest"}]}]})"), "Door",
      "animators/Door.json"));
  director.play(parseTimeline(R"({"duration": 4, "tracks": [
    {"type": "camera", "path": "/Camera", "keys": [
      {"time": 0, "position": [0, 0, 0], "rotation": [0, 0, 0]}, {"time": 2, "position": [4, 2, 0], "rotation": [0, 90, 0]}]},
    {"type": "animation", "binding": "Door", "cues": [{"time": 1, "state": "Swing"}, {"time": 3, "state": "Rest"}]}]})"));
  EXPECT_EQ(animator.currentStateName(), "Shut");
  seconds(1);
  EXPECT_EQ(animator.currentStateName(), "Swing");
  // At 1 s the camera is halfway between its keys at 0 and 2 s: x is half of 4 and the turn is
  // half of 90 degrees.
  EXPECT_NEAR(camera.node().position().x, 2.0f, 1e-4f);
  EXPECT_NEAR(glm::degrees(2.0f * std::acos(camera.node().rotation().w)), 45.0f, 0.01f);
  // Moves the animator off the cue's state, so a cue that fired again in the next second would
  // show.
  animator.play("Shut");
  seconds(1);
  EXPECT_EQ(animator.currentStateName(), "Shut");  // each cue plays once
  EXPECT_EQ(camera.node().position(), glm::vec3(4, 2, 0));
  // A jump applies at once, without a step. At 3.5 s the latest cue passed is Rest, at 3 s.
  director.setTime(3.5);
  EXPECT_EQ(animator.currentStateName(), "Rest");
  director.setTime(1.5);  // jumping back lands in the first cue
  EXPECT_EQ(animator.currentStateName(), "Swing");
}

TEST_F(DirectorTest, BindingsMapNamesToObjectsAndAMissingObjectSkipsOnlyItsTrack) {
  GameObject& otherCamera = GameObject::create("OtherCamera");
  otherCamera.setActive(false);
  // The explicit binding wins over the scene object that has the same name.
  director.setBinding("Camera", &otherCamera);
  director.timeline = parseTimeline(R"({"duration": 2, "tracks": [
    {"type": "activation", "binding": "Camera", "intervals": [[0, 2]]},
    {"type": "activation", "binding": "Nobody", "intervals": [[0, 2]]},
    {"type": "activation", "path": "/Door/Hinge", "intervals": [[1, 2]]}]})");
  director.play();
  EXPECT_TRUE(otherCamera.activeSelf());
  EXPECT_FALSE(camera.activeSelf());
  // Track numbers count from zero, so the second track is reported as 1.
  EXPECT_EQ(log.count("timeline 'Shot' track 1 finds no object for 'Nobody'; the track is skipped"), 1);
  // The hinge was active before playing; an activation track also switches its object off outside
  // the interval, here until 1 s.
  EXPECT_FALSE(hinge.gameObject().activeSelf());
  seconds(1);
  EXPECT_TRUE(hinge.gameObject().activeSelf());
}

TEST_F(DirectorTest, PlayingWithoutATimelineOrAMissingOneLogsAndChangesNothing) {
  director.timeline.reset();
  director.play();
  EXPECT_EQ(log.count("CutsceneDirector on 'Director': no timeline to play"), 1);
  director.play(std::string("NoSuchTimeline"));
  EXPECT_EQ(log.count("timeline 'NoSuchTimeline' cannot be loaded"), 1);
  EXPECT_FALSE(director.isPlaying());
  EXPECT_EQ(stops, 0);
}

// Covers the path through scene data. The timeline is loaded by name, the binding refers to an
// object by its id, and the stop call switches Done on. The timeline also binds CutsceneTitle,
// which this scene lacks, hence the one log line.
TEST(DirectorScene, ASceneDirectorBindsItsObjectsAndRunsItsStopCallsFromTheScene) {
  Engine engine;
  ScopedLogCapture log;
  engine.replaceActiveScene(SceneLoader::parse(Json::parse(R"({"objects": [
    {"id": "cam", "name": "FilmCamera", "active": false},
    {"name": "Title", "active": false},
    {"id": "done", "name": "Done", "active": false},
    {"name": "Director", "components": [{"type": "CutsceneDirector", "timeline": "Level4HitTimeLine",
      "playOnStart": true, "bindings": [{"name": "CutsceneCamera", "object": "cam"}],
      "onStopped": [{"target": "done", "op": "SetActive", "arg": true}]}]}]})"),
                                               "scenes/Test.json", "Test"));
  GameObject* cam = engine.activeScene().findByPath("FilmCamera");
  GameObject* done = engine.activeScene().findByPath("Done");
  engine.step(0.25);
  EXPECT_TRUE(cam->activeSelf());
  EXPECT_EQ(log.count("finds no object for 'CutsceneTitle'"), 1);
  auto* director = engine.activeScene().findByPath("Director")->getComponent<CutsceneDirector>();
  // Calls the method by its registered name with a float argument. That leaves 0.1 s, which the
  // next step of 0.25 s uses up.
  Registry::invoke(*director, "SetTime", Value{static_cast<float>(director->duration() - 0.1)});
  engine.step(0.25);
  EXPECT_TRUE(done->activeSelf());
  EXPECT_FALSE(cam->activeSelf());
}

}  // namespace
}  // namespace tp::test
