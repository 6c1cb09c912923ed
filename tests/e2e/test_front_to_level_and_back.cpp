// SPDX-License-Identifier: MIT
#include "e2e_fixture.h"
#include "flow/game_manager.h"
#include "flow/player_prefs_manager.h"
#include "interaction/dialogue_manager.h"
#include "platform/core/time.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "presentation/sound_handler.h"

namespace e2e {
namespace {

/// One run of the shipped game, as a player would go: the splash, the menu,
/// the level selection, level 1 with its cutscene and task panel, a win, the
/// next level, a restart from the pause panel and the way back to the menu.
class FrontToLevelAndBack : public ShippedGame {
 protected:
  bool active(const std::string& path) {
    tp::GameObject* o = find(path);
    return o && o->activeInHierarchy();
  }
  float soundButtonAlpha() {
    return soundHandler::instSound->soundBtn->gameObject().getComponent<tp::CanvasGroup>()->alpha;
  }
  /// Waits for the level's start cutscene, then for the typed task, and closes the task panel.
  void playIntoTheLevel(bool skipCutscene) {
    ASSERT_TRUE(runUntil([&] { return active("/CutsceneCanvas"); }, 2)) << "the start cutscene did not begin";
    EXPECT_FALSE(active("/Player"));
    EXPECT_TRUE(active("/CutsceneCamera"));
    if (skipCutscene) {
      run(1);
      ASSERT_TRUE(click("/CutsceneCanvas/SkipButton"));
      ASSERT_TRUE(runUntil([&] { return active("/PanelCanvas/TaskPanel"); }, 0.3)) << "skipping left the cutscene running";
    } else {
      ASSERT_TRUE(runUntil([&] { return active("/PanelCanvas/TaskPanel"); }, 8)) << "no task panel after the cutscene";
    }
    EXPECT_FALSE(active("/CutsceneCanvas"));
    EXPECT_TRUE(active("/Player"));
    EXPECT_TRUE(active("/HUD/Controls"));
    ASSERT_TRUE(runUntil([&] { return active("/PanelCanvas/TaskPanel/CrossButton"); }, 12)) << "the task never finished typing";
    const std::string task = GameManager::instance->LevelTasks.at(PlayerPrefsManager::ActivityPref());
    EXPECT_EQ(object("/PanelCanvas/TaskPanel/TaskText").getComponent<tp::Text>()->text, task);
    ASSERT_TRUE(click("/PanelCanvas/TaskPanel/CrossButton"));
    EXPECT_FALSE(active("/PanelCanvas/TaskPanel"));
    EXPECT_TRUE(active("/Drevvy"));
    EXPECT_EQ(DialogueManager::instance->Dialogue->text, task);
  }
  /// Runs until a freshly loaded gameplay scene has its level controller.
  bool runUntilNewLevel(const GameManager* previous, double limit) {
    return runUntil([&] { return GameManager::instance && GameManager::instance.get() != previous; }, limit);
  }
};

TEST_F(FrontToLevelAndBack, ThePlayerWinsLevelOneMovesOnRestartsAndReturnsToTheMenu) {
  ASSERT_TRUE(tp::SceneManager::loadSceneNow("Splash"));
  tp::Ref<soundHandler> music;
  ASSERT_TRUE(runUntil([&] { return (music = soundHandler::instSound), bool(music); }, 0.1));

  // Splash to menu by itself.
  ASSERT_TRUE(runUntil([] { return sceneIs("MainMenu"); }, 3));

  // Menu to level selection; the first ad of the run is a video.
  frame();
  ASSERT_TRUE(click("/MenuCanvas/PlayButton"));
  EXPECT_EQ(tp::services::VideoAdNetwork::shownCount(), 1);
  ASSERT_TRUE(runUntil([] { return sceneIs("LevelSelection"); }, 5));
  frame();
  EXPECT_TRUE(object("/SelectionCanvas/Levels/Level1").getComponent<tp::Button>()->interactable);
  EXPECT_FALSE(object("/SelectionCanvas/Levels/Level2").getComponent<tp::Button>()->interactable);
  EXPECT_TRUE(object("/SelectionCanvas/Levels/Level2/Lock").getComponent<tp::Image>()->enabled());
  EXPECT_FALSE(click("/SelectionCanvas/Levels/Level2"));  // locked

  // Level 1 (number 0); the second ad is an interstitial.
  ASSERT_TRUE(click("/SelectionCanvas/Levels/Level1"));
  EXPECT_EQ(tp::services::InterstitialAdNetwork::shownCount(), 1);
  ASSERT_TRUE(runUntil([] { return sceneIs("GamePlayScene"); }, 2));
  frame();
  EXPECT_EQ(PlayerPrefsManager::ActivityPref(), 0);
  EXPECT_TRUE(active("/Activities/Level1"));
  EXPECT_FALSE(active("/Activities/Level2"));
  EXPECT_EQ(soundButtonAlpha(), 1.0f);
  playIntoTheLevel(false);

  // The task chain ends: the win panel follows and the game freezes under it.
  GameManager::instance->ActivityCompleted(2);
  EXPECT_EQ(analyticsEvents().back(), "ActivityComplete0");
  ASSERT_TRUE(runUntil([&] { return active("/PanelCanvas/WinPanel"); }, 3));
  EXPECT_EQ(PlayerPrefsManager::UnlockedActivityPref(), 1);
  ASSERT_TRUE(runUntil([] { return tp::Time::timeScale() == 0; }, 2));
  EXPECT_EQ(soundButtonAlpha(), 0.0f);

  // Next level.
  const GameManager* first = GameManager::instance.get();
  ASSERT_TRUE(click("/PanelCanvas/WinPanel/NextButton"));
  ASSERT_TRUE(runUntilNewLevel(first, 2));
  frame();
  EXPECT_EQ(PlayerPrefsManager::ActivityPref(), 1);
  EXPECT_EQ(tp::Time::timeScale(), 1.0);
  EXPECT_TRUE(active("/Activities/Level2"));
  playIntoTheLevel(true);

  // Pause, then restart the same level.
  ASSERT_TRUE(click("/HUD/TopBar/PauseButton"));
  ASSERT_TRUE(runUntil([] { return tp::Time::timeScale() == 0; }, 2));
  const GameManager* second = GameManager::instance.get();
  ASSERT_TRUE(click("/PanelCanvas/PausePanel/RestartButton"));
  ASSERT_TRUE(runUntilNewLevel(second, 2));
  frame();
  EXPECT_EQ(PlayerPrefsManager::ActivityPref(), 1);
  EXPECT_TRUE(active("/Activities/Level2"));

  // And back to the menu from the pause panel.
  ASSERT_TRUE(click("/HUD/TopBar/PauseButton"));
  ASSERT_TRUE(runUntil([] { return tp::Time::timeScale() == 0; }, 2));
  ASSERT_TRUE(click("/PanelCanvas/PausePanel/MenuButton"));
  ASSERT_TRUE(runUntil([] { return sceneIs("MainMenu"); }, 2));
  frame();
  EXPECT_EQ(tp::Time::timeScale(), 1.0);

  // Progress and the event stream.
  EXPECT_EQ(PlayerPrefsManager::ActivityPref(), 1);
  EXPECT_EQ(PlayerPrefsManager::UnlockedActivityPref(), 1);
  EXPECT_EQ(analyticsEvents(), (std::vector<std::string>{"MainMenu", "LevelSelection", "GamePlay0", "ActivityComplete0",
                                                         "GamePlay1", "GamePlay1", "MainMenu"}));
  // The music object of the splash carried on through every load.
  EXPECT_TRUE(music);
  EXPECT_EQ(soundHandler::instSound.get(), music.get());
  EXPECT_EQ(log.errorCount(), 0) << errors();
}

}  // namespace
}  // namespace e2e
