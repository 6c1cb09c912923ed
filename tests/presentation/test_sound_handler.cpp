// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/reflect/scene_manager.h"
#include "platform/store/player_prefs.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "presentation/sound_handler.h"
#include "temp_assets.h"

namespace {

// Checks the music toggle and how its single instance lives across scene loads, with a null audio
// backend recording what would be played. The fixture writes two scenes that each hold a music
// object, so loading the second while the first's object persists brings a rival copy. Tests get
// the handler from loadFirst, then call it directly or through the button's wired click, and
// compare its flag, its audio source and its button. The static instSound is the shared state: it
// names the current instance and reads as empty once that one is destroyed.
constexpr double kFrame = 1.0 / 60;

/// A scene with a music object (its sound button inside) and a marker object
/// named after the scene.
std::string musicScene(const std::string& marker) {
  // Both references of the handler stay inside the music object and its child, so they remain
  // valid when that object outlives its scene. The marker stays behind and shows which scene was
  // loaded.
  return R"({"objects": [
    {"name": ")" + marker + R"("},
    {"id": "music", "name": "Music", "components": [
      {"type": "soundHandler", "On": "white", "Off": "checker", "soundBtn": "btn", "bgAudio": "music"},
      {"type": "AudioSource", "clip": "music_loop", "loop": true}],
     "children": [
      {"id": "btn", "name": "SoundButton", "components": [
        {"type": "Image"}, {"type": "Button"}, {"type": "CanvasGroup", "alpha": 0}]}]}]})";
}

class SoundHandlerTest : public ::testing::Test {
 protected:
  // Preferences are held in memory, so stored settings can't influence a test. Both scenes must be
  // written before a test loads them.
  SoundHandlerTest() {
    tp::PlayerPrefs::useInMemory();
    audio = &tp::audio::useNullBackend();
    assets.writeScene("First", musicScene("FirstMarker"));
    assets.writeScene("Second", musicScene("SecondMarker"));
  }

  // The returned reference is good only as long as the instance lives; a test that destroys it or
  // loads another scene should hold a Ref.
  soundHandler& loadFirst() {
    EXPECT_TRUE(tp::SceneManager::loadSceneNow("First"));
    engine.step(kFrame);
    return *soundHandler::instSound;
  }
  /// Loads `name` the way the game does (at the end of a frame).
  void loadDuringPlay(const std::string& name) {
    // The first step carries out the requested load at its end, and the second gives the new
    // scene's objects a frame of their own.
    tp::SceneManager::loadScene(name);
    engine.step(kFrame);
    engine.step(kFrame);
  }
  std::string spriteOf(soundHandler& s) { return s.soundBtn->gameObject().getComponent<tp::Image>()->sprite.name(); }

  testing_support::TempAssets assets;
  tp::ScopedLogCapture log;
  // Not owned here; kept to read the recorded events.
  tp::NullAudioBackend* audio = nullptr;
  tp::Engine engine;
};

TEST_F(SoundHandlerTest, TheFirstPressSwitchesTheMusicOffAndTheSecondBackOn) {
  soundHandler& s = loadFirst();
  ASSERT_TRUE(s.bgAudio->isPlaying());

  s.playStop();
  EXPECT_FALSE(s.bgAudio->isPlaying());
  // The flag is true while the toggle holds the music off, not while it plays.
  EXPECT_TRUE(s.audioCheck);
  EXPECT_EQ(spriteOf(s), "checker");
  EXPECT_TRUE(log.contains("s"));

  s.playStop();
  EXPECT_TRUE(s.bgAudio->isPlaying());
  EXPECT_FALSE(s.audioCheck);
  EXPECT_EQ(spriteOf(s), "white");
}

// Only playStop turns the flag over. After direct calls it can therefore disagree with what is
// heard: false with the music stopped, and at the end true with the music playing.
TEST_F(SoundHandlerTest, DirectPlayAndStopLeaveTheToggleStateAlone) {
  soundHandler& s = loadFirst();
  s.stopAudio();
  EXPECT_FALSE(s.audioCheck);
  // The next press still believes the music is on, so it stops it again.
  s.playStop();
  EXPECT_FALSE(s.bgAudio->isPlaying());
  EXPECT_TRUE(s.audioCheck);
  s.playAudio();
  EXPECT_TRUE(s.audioCheck);
  EXPECT_TRUE(s.bgAudio->isPlaying());
}

TEST_F(SoundHandlerTest, TheMusicAndItsButtonStateSurviveALoadAndTheNewCopyRemovesItself) {
  soundHandler& first = loadFirst();
  first.playStop();  // music off
  first.setButtonAlpha(0.0f);
  // Taken before the load, because a Ref can be tested for a destroyed object, while the plain
  // reference would dangle.
  tp::Ref<soundHandler> original(&first);

  loadDuringPlay("Second");
  ASSERT_EQ(tp::SceneManager::activeSceneName(), "Second");
  EXPECT_NE(tp::GameObject::find("SecondMarker"), nullptr);
  ASSERT_TRUE(original);
  EXPECT_EQ(soundHandler::instSound.get(), original.get());
  EXPECT_TRUE(original->audioCheck);
  EXPECT_FALSE(original->bgAudio->isPlaying());
  EXPECT_EQ(original->soundBtn->gameObject().getComponent<tp::CanvasGroup>()->alpha, 0.0f);

  // Exactly one music object is left, and the copy never made a sound.
  int musicObjects = 0;
  // Counts over all live scenes, so a copy left in either the new or the persistent scene would be
  // found. Each comparison adds 0 or 1.
  for (tp::Scene* scene : engine.liveScenes())
    for (tp::GameObject* o : scene->allObjects()) musicObjects += o->name() == "Music";
  EXPECT_EQ(musicObjects, 1);
  // The recording covers the whole test, the first load included. A copy that removed itself only
  // after its audio source had started would add a second event.
  auto plays = audio->eventsOf(tp::AudioEvent::Kind::Play);
  ASSERT_EQ(plays.size(), 1u);  // the original's start; the copy's music never began
  EXPECT_EQ(plays[0].source, original->bgAudio->id());
  EXPECT_EQ(log.errorCount(), 0);
}

TEST_F(SoundHandlerTest, ADestroyedInstanceCountsAsNoneAndTheNextCopyTakesOver) {
  soundHandler& first = loadFirst();
  tp::GameObject::destroy(first.gameObject());
  // The destroyed object is gone after this step, and `first` must not be used any more.
  engine.step(kFrame);
  EXPECT_FALSE(soundHandler::instSound);

  loadDuringPlay("Second");
  ASSERT_TRUE(soundHandler::instSound);
  EXPECT_TRUE(soundHandler::instSound->bgAudio->isPlaying());
  // The successor must be moved to the persistent scene as well, or the next load would end the
  // music.
  EXPECT_EQ(&soundHandler::instSound->gameObject().scene(), &engine.persistentScene());
}

TEST_F(SoundHandlerTest, SetAlphaShowsTheButtonAgainAfterItWasHidden) {
  soundHandler& s = loadFirst();
  // The group sits on the button's object, not on the handler's, so this also checks that the
  // handler reaches it through soundBtn.
  auto& group = *s.soundBtn->gameObject().getComponent<tp::CanvasGroup>();
  s.setButtonAlpha(0);
  EXPECT_EQ(group.alpha, 0.0f);
  s.setAlpha();
  EXPECT_EQ(group.alpha, 1.0f);
}

TEST_F(SoundHandlerTest, TheButtonsClickTogglesTheMusicThroughItsWiredCall) {
  // The button is a child that calls its parent's handler by id. On and Off are left out of this
  // scene, so the test looks at the flag and the playback, not at the sprite.
  assets.writeScene("Wired", R"({"objects": [
    {"id": "music", "name": "Music", "components": [
      {"type": "soundHandler", "soundBtn": "btn", "bgAudio": "music"},
      {"type": "AudioSource", "clip": "music_loop", "loop": true}],
     "children": [
      {"id": "btn", "name": "SoundButton", "components": [
        {"type": "Image"}, {"type": "CanvasGroup"},
        {"type": "Button", "onClick": [{"target": "music", "component": "soundHandler", "op": "playStop"}]}]}]}]})");
  ASSERT_TRUE(tp::SceneManager::loadSceneNow("Wired"));
  engine.step(kFrame);
  soundHandler& s = *soundHandler::instSound;
  s.soundBtn->onClick.invoke();
  EXPECT_TRUE(s.audioCheck);
  EXPECT_FALSE(s.bgAudio->isPlaying());
}

}  // namespace
