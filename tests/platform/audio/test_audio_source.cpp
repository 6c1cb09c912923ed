// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <functional>

#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/reflect/registry.h"
#include "platform/reflect/scene_loader.h"
#include "support/strict_loads.h"

namespace tp {
namespace {

using Kind = AudioEvent::Kind;
constexpr double kFrame = 1.0 / 60;

// Runs audio sources in a real engine against a backend that makes no sound but records what it is
// told. A test loads a small scene, acts on a source, and then checks both the source's own state
// and the recorded events for its id. Loading includes one frame, so playOnAwake has taken effect
// by the time a test looks. Events gather over the whole test, which is why the expected counts
// include the play caused by loading.
class AudioSourceTest : public ::testing::Test {
 protected:
  Engine engine;
  NullAudioBackend& audio = audio::useNullBackend();

  /// Loads `objects` (scene JSON) as the active scene and runs one frame.
  void load(const char* objects) {
    // The argument is the bare JSON array of objects; the wrapping makes it a whole scene
    // document.
    engine.replaceActiveScene(SceneLoader::parse(
        Json::parse(std::string(R"({"objects": )") + objects + "}"), "test", "Test"));
    engine.step(kFrame);
  }
  // Falls back to the persistent scene, where objects go once dontDestroyOnLoad has moved them.
  // The path must name an object that has an AudioSource.
  AudioSource& source(const char* path) {
    GameObject* o = engine.activeScene().findByPath(path);
    if (!o) o = engine.persistentScene().findByPath(path);
    EXPECT_NE(o, nullptr) << path;
    return *o->getComponent<AudioSource>();
  }
  std::vector<AudioEvent> events(Kind kind, const AudioSource& s) {
    return audio.eventsOf(kind, s.id());
  }
};

TEST_F(AudioSourceTest, PlayOnAwakePlaysTheSceneClipWithItsLoopAndVolume) {
  load(R"([{"name": "Music", "components": [{"type": "AudioSource", "clip": "music_loop",
            "loop": true, "volume": 0.4}]},
           {"name": "Quiet", "components": [{"type": "AudioSource", "clip": "alarm",
            "playOnAwake": false}]}])");
  AudioSource& music = source("Music");
  auto plays = events(Kind::Play, music);
  // Fatal, as the lines below index the first event.
  ASSERT_EQ(plays.size(), 1u);
  EXPECT_EQ(plays[0].clip, "music_loop");
  EXPECT_TRUE(plays[0].loop);
  EXPECT_FLOAT_EQ(plays[0].volume, 0.4f);
  EXPECT_TRUE(music.isPlaying());

  AudioSource& quiet = source("Quiet");
  EXPECT_FALSE(quiet.isPlaying());
  EXPECT_TRUE(events(Kind::Play, quiet).empty());
  // playOnAwake false just holds back the automatic start; an explicit play still works.
  quiet.play();
  EXPECT_TRUE(quiet.isPlaying());
  quiet.stop();
  EXPECT_FALSE(quiet.isPlaying());
}

TEST_F(AudioSourceTest, DisablingDeactivatingOrDestroyingStopsTheSource) {
  struct Case {
    const char* what;
    // Takes the parent as well as the source, because one of the cases acts on the parent.
    std::function<void(GameObject& parent, AudioSource&)> act;
  } cases[] = {
      {"disable the source", [](GameObject&, AudioSource& s) { s.setEnabled(false); }},
      {"deactivate its object", [](GameObject&, AudioSource& s) { s.gameObject().setActive(false); }},
      {"deactivate a parent", [](GameObject& p, AudioSource&) { p.setActive(false); }},
      {"destroy its object", [](GameObject&, AudioSource& s) { GameObject::destroyImmediate(s.gameObject()); }},
  };
  for (const auto& c : cases) {
    // A new scene for every case, since the previous one was left disabled, deactivated or without
    // its object.
    load(R"([{"name": "Room", "children": [{"name": "Alarm", "components": [
              {"type": "AudioSource", "clip": "alarm", "loop": true}]}]}])");
    AudioSource& s = source("Room/Alarm");
    // Copied first because the last case destroys the source. After act the reference may dangle,
    // so the checks use the id.
    AudioSourceId id = s.id();
    ASSERT_TRUE(audio.isPlaying(id, audio::now())) << c.what;
    c.act(*engine.activeScene().findByPath("Room"), s);
    EXPECT_FALSE(audio.isPlaying(id, audio::now())) << c.what;
    // Exactly one stop: a source reached through its parent must not report it twice.
    EXPECT_EQ(audio.eventsOf(Kind::Stop, id).size(), 1u) << c.what;
  }
}

TEST_F(AudioSourceTest, ReEnablingWithPlayOnAwakeStartsTheClipAgain) {
  load(R"([{"name": "Hum", "components": [{"type": "AudioSource", "clip": "drill", "loop": true}]}])");
  AudioSource& s = source("Hum");
  // No frame runs between the two calls or before the checks, so stopping and starting happen
  // within setActive itself.
  s.gameObject().setActive(false);
  s.gameObject().setActive(true);
  // One play from loading the scene and one from the reactivation.
  EXPECT_EQ(events(Kind::Play, s).size(), 2u);
  EXPECT_TRUE(s.isPlaying());
}

TEST_F(AudioSourceTest, DisabledSourceRefusesToPlayWithOneLogLine) {
  load(R"([{"name": "Canvas", "components": [{"type": "AudioSource", "clip": "click",
            "enabled": false}]}])");
  // Begins after the load, so it holds nothing but the lines caused by the calls below.
  ScopedLogCapture capture;
  AudioSource& s = source("Canvas");
  s.play();
  // A one-shot is refused like play, and shares its single log line: three refused calls, one line
  // in total.
  s.playOneShot({"hit"});
  s.play();
  EXPECT_FALSE(s.isPlaying());
  EXPECT_TRUE(events(Kind::Play, s).empty());
  EXPECT_TRUE(events(Kind::OneShot, s).empty());
  EXPECT_EQ(capture.count("Canvas/AudioSource.play"), 1);
  EXPECT_EQ(capture.sink().lines.size(), 1u);
  // Enabling counts as waking, so the clip starts without another call to play.
  s.setEnabled(true);  // playOnAwake
  EXPECT_TRUE(s.isPlaying());
  EXPECT_EQ(events(Kind::Play, s).size(), 1u);
}

TEST_F(AudioSourceTest, OneShotPlaysAtSourceVolumeTimesScaleAndIsNotTheSourcesClip) {
  load(R"([{"name": "Player", "components": [{"type": "AudioSource", "playOnAwake": false,
            "volume": 0.5}]}])");
  AudioSource& s = source("Player");
  // Source volume 0.5 times scale 0.5 gives the 0.25 expected below. The next call leaves the
  // scale out and plays at the source's 0.5.
  s.playOneShot({"hit"}, 0.5f);
  s.playOneShot({"hurt"});
  auto shots = events(Kind::OneShot, s);
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_EQ(shots[0].clip, "hit");
  EXPECT_FLOAT_EQ(shots[0].volume, 0.25f);
  EXPECT_FLOAT_EQ(shots[1].volume, 0.5f);
  // isPlaying speaks for the source's own clip, so sounding one-shots do not make it true.
  EXPECT_FALSE(s.isPlaying());
  s.gameObject().setActive(false);  // one-shots stop with the source
  // One stop event for the source covers both one-shots.
  EXPECT_EQ(events(Kind::Stop, s).size(), 1u);
}

TEST_F(AudioSourceTest, VolumeIsClampedAndFollowedByThePlayingClip) {
  load(R"([{"name": "Music", "components": [{"type": "AudioSource", "clip": "music_loop",
            "loop": true, "volume": 3}]}])");
  AudioSource& s = source("Music");
  // The scene asks for 3; volumes are held between 0 and 1.
  EXPECT_FLOAT_EQ(s.volume(), 1.0f);
  s.setVolume(0.3f);
  auto changes = events(Kind::Volume, s);
  // Just the call above is recorded as a change. The volume from the scene travelled with the play
  // event.
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_FLOAT_EQ(changes[0].volume, 0.3f);
  s.setVolume(-2);
  EXPECT_FLOAT_EQ(s.volume(), 0.0f);
}

TEST_F(AudioSourceTest, ClipThatDoesNotLoopEndsInRealTimeEvenWhenTheGameIsFrozen) {
  load(R"([{"name": "Door", "components": [{"type": "AudioSource", "clip": "hit"}]}])");
  AudioSource& s = source("Door");
  EXPECT_TRUE(s.isPlaying());
  // Freezes game time, so a source that measured its clip in scaled time would play on for good.
  Time::setTimeScale(0);
  engine.runFrames(30);  // 0.5 s of real time; the clip lasts 0.3 s
  EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioSourceTest, MusicOnASurvivingObjectPlaysOnAcrossSceneLoads) {
  load(R"([{"name": "Music", "components": [{"type": "AudioSource", "clip": "music_loop",
            "loop": true}]},
           {"name": "Local", "components": [{"type": "AudioSource", "clip": "alarm",
            "loop": true}]}])");
  AudioSource& music = source("Music");
  // Kept as an id because the next load destroys this object.
  AudioSourceId local = source("Local").id();
  GameObject::dontDestroyOnLoad(music.gameObject());
  // Two loads, so the music has to survive being carried on as well as leaving its first scene.
  load(R"([{"name": "Other"}])");
  load(R"([{"name": "Another"}])");
  EXPECT_TRUE(music.isPlaying());
  EXPECT_TRUE(events(Kind::Stop, music).empty());
  // Still the first play: going on must not mean starting again.
  EXPECT_EQ(events(Kind::Play, music).size(), 1u);
  EXPECT_FALSE(audio.isPlaying(local, audio::now()));
}

TEST_F(AudioSourceTest, ListenerVolumeIsGlobalClampedAndKeptAcrossSceneLoads) {
  EXPECT_FLOAT_EQ(AudioListener::volume(), 1.0f);
  // Set before the load, to show that a new scene does not reset it.
  AudioListener::setVolume(0);
  load(R"([{"name": "Next"}])");
  EXPECT_FLOAT_EQ(AudioListener::volume(), 0.0f);
  // The static getter and the backend must agree, or the game would report a volume that is not
  // the one in use.
  EXPECT_FLOAT_EQ(audio.listenerVolume(), 0.0f);
  AudioListener::setVolume(7);
  EXPECT_FLOAT_EQ(AudioListener::volume(), 1.0f);
}

TEST_F(AudioSourceTest, EventListsReachPlayStopAndPlayOneShotByName) {
  load(R"([{"name": "Tool", "components": [{"type": "AudioSource", "clip": "saw", "loop": true,
            "playOnAwake": false}]}])");
  AudioSource& s = source("Tool");
  // An empty argument stands for a method without parameters.
  Registry::invoke(s, "play", {});
  EXPECT_TRUE(s.isPlaying());
  // The argument is a plain string, while direct callers pass a clip, so the call by name has to
  // convert it.
  Registry::invoke(s, "playOneShot", std::string("click"));
  Registry::invoke(s, "setVolume", 0.5f);
  Registry::invoke(s, "stop", {});
  EXPECT_FALSE(s.isPlaying());
  auto shots = events(Kind::OneShot, s);
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_EQ(shots[0].clip, "click");
  EXPECT_FLOAT_EQ(s.volume(), 0.5f);
}

TEST_F(AudioSourceTest, AClipThatIsNotANameIsALoadErrorNamingTheField) {
  // Must be alive while the scene is parsed, as it turns the content error into an exception.
  test::StrictLoads strict;  // a strict load shows the content error as a refused load
  try {
    (void)SceneLoader::parse(Json::parse(R"({"objects": [{"name": "Bad", "components": [
                         {"type": "AudioSource", "clip": 5}]}]})"),
                       "bad.json", "Bad");
    // Reached if parse returns normally; FAIL also ends the test.
    FAIL() << "loaded";
  } catch (const LoadError& e) {
    EXPECT_NE(std::string(e.what()).find("clip"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace tp
