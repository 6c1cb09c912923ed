// SPDX-License-Identifier: MIT
// Level outcomes in the shipped gameplay scene and the ways out of them.
#include "e2e_fixture.h"
#include "flow/game_manager.h"
#include "flow/player_prefs_manager.h"
#include "platform/core/time.h"
#include "platform/store/player_prefs.h"
#include "presentation/sound_handler.h"

namespace e2e {
namespace {

/// A level started straight from the gameplay scene (as `trespass sim --scene
/// GamePlayScene --level 3` does), lost, and skipped from the lose panel.
TEST_F(ShippedGame, ALevelStartedDirectlyIsLostAndSkippedFromTheLosePanel) {
  tp::PlayerPrefs::SetInt("Activity", 3);
  ASSERT_TRUE(tp::SceneManager::loadSceneNow("GamePlayScene"));
  frame();
  // The scene's own music and services copies are the live ones of this run.
  ASSERT_TRUE(soundHandler::instSound);
  EXPECT_EQ(analyticsEvents(), std::vector<std::string>{"GamePlay3"});
  EXPECT_TRUE(object("/Activities/Level4").activeSelf());

  GameManager::instance->ActivityFailed(0);
  frame();
  EXPECT_TRUE(object("/PanelCanvas/LosePanel").activeInHierarchy());
  EXPECT_EQ(analyticsEvents().back(), "Levelfailed3");
  ASSERT_TRUE(runUntil([] { return tp::Time::timeScale() == 0; }, 2));

  // The lose panel grants the skip at once: no offer whose keep-playing
  // answer would run the lost level on under the lose panel.
  const GameManager* lost = GameManager::instance.get();
  int videos = tp::services::VideoAdNetwork::shownCount();
  ASSERT_TRUE(click("/PanelCanvas/LosePanel/SkipButton"));
  EXPECT_FALSE(object("/PanelCanvas/SkipPanel").activeInHierarchy());
  EXPECT_EQ(tp::services::VideoAdNetwork::shownCount(), videos + 1);
  EXPECT_EQ(PlayerPrefsManager::ActivityPref(), 4);
  EXPECT_EQ(PlayerPrefsManager::UnlockedActivityPref(), 1);

  ASSERT_TRUE(runUntil([&] { return GameManager::instance && GameManager::instance.get() != lost; }, 2));
  frame();
  EXPECT_EQ(tp::Time::timeScale(), 1.0);  // the new level runs time again
  EXPECT_TRUE(object("/Activities/Level5").activeSelf());
  EXPECT_EQ(analyticsEvents(), (std::vector<std::string>{"GamePlay3", "Levelfailed3", "GamePlay4"}));
  EXPECT_EQ(log.errorCount(), 0) << errors();
}

}  // namespace
}  // namespace e2e

namespace e2e {
namespace {

/// The skip offered during play: keeping on playing takes the offer away and
/// runs the level on; taking it moves to the next level.
TEST_F(ShippedGame, TheSkipOfferDuringPlayEitherRunsTheLevelOnOrSkipsIt) {
  tp::PlayerPrefs::SetInt("Activity", 2);
  ASSERT_TRUE(tp::SceneManager::loadSceneNow("GamePlayScene"));
  // Past the start cutscene and the task panel: the level runs.
  ASSERT_TRUE(runUntil([&] { return object("/PanelCanvas/TaskPanel/CrossButton").activeInHierarchy(); }, 30));
  ASSERT_TRUE(click("/PanelCanvas/TaskPanel/CrossButton"));
  frame();
  ASSERT_TRUE(click("/HUD/TopBar/SkipLevelButton"));
  EXPECT_TRUE(object("/PanelCanvas/SkipPanel").activeInHierarchy());
  ASSERT_TRUE(runUntil([] { return tp::Time::timeScale() == 0; }, 2)) << "the offer freezes the level";

  ASSERT_TRUE(click("/PanelCanvas/SkipPanel/KeepPlayingButton"));
  EXPECT_FALSE(object("/PanelCanvas/SkipPanel").activeInHierarchy());
  EXPECT_FALSE(object("/PanelCanvas/LosePanel").activeInHierarchy());
  EXPECT_EQ(tp::Time::timeScale(), 1.0);
  run(2);
  EXPECT_EQ(tp::Time::timeScale(), 1.0) << "no freeze left pending";
  EXPECT_EQ(PlayerPrefsManager::ActivityPref(), 2);

  ASSERT_TRUE(click("/HUD/TopBar/SkipLevelButton"));
  ASSERT_TRUE(click("/PanelCanvas/SkipPanel/SkipButton"));
  EXPECT_EQ(PlayerPrefsManager::ActivityPref(), 3);
  EXPECT_EQ(log.errorCount(), 0) << errors();
}

TEST_F(ShippedGame, TheWinPanelLeadsToTheQuestionaireAndFromThereBackToTheMenu) {
  ASSERT_TRUE(tp::SceneManager::loadSceneNow("GamePlayScene"));
  frame();
  GameManager::instance->ActivityCompleted(0);
  ASSERT_TRUE(runUntil([] { return tp::Time::timeScale() == 0; }, 2));
  ASSERT_TRUE(click("/PanelCanvas/WinPanel/QuestionaireButton"));
  ASSERT_TRUE(runUntil([] { return sceneIs("Questionaire"); }, 2));
  frame();
  EXPECT_EQ(tp::Time::timeScale(), 1.0);
  ASSERT_TRUE(click("/QuestionaireCanvas/JustRight"));
  EXPECT_TRUE(object("/QuestionaireCanvas/Thanks").activeSelf());
  ASSERT_TRUE(click("/QuestionaireCanvas/BackButton"));
  EXPECT_TRUE(object("/QuestionaireCanvas/Loading").activeSelf());
  ASSERT_TRUE(runUntil([] { return sceneIs("MainMenu"); }, 2));
  frame();
  EXPECT_EQ(analyticsEvents().back(), "MainMenu");
  EXPECT_EQ(log.errorCount(), 0) << errors();
}

}  // namespace
}  // namespace e2e
