// SPDX-License-Identifier: MIT
#include "flow/activity_manager.h"
#include "flow/save_manager.h"
#include "flow/timeline_manager.h"
#include "gameplay_scene.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas_group.h"

namespace flowtest {
namespace {

// Checks the state a gameplay scene is in right after it starts with a given stored level: which
// activity and player are active, which singletons exist, and what is shown and reported.
// startLevel takes the stored level and, in some tests, the unlocked one, and returns the running
// manager. The later tests call the activity manager to change the stored level or restart the
// activity, and check that the two effects stay separate.
class LevelStart : public GameplayTest {};

TEST_F(LevelStart, ActivatesExactlyTheStoredLevelsActivityWhichFiresOnInit) {
  startLevel(3);
  EXPECT_EQ(activeLevel(), 3);
  frame();
  EXPECT_EQ(FlowRecorder::journal(), std::vector<std::string>{"init3"});
}

TEST_F(LevelStart, ShowsTheSoundButtonAndSendsGamePlayWithTheLevelAfterInit) {
  startLevel(7);
  EXPECT_EQ(soundButtonAlpha(), 1.0f);
  EXPECT_EQ(analyticsEvents(), std::vector<std::string>{"GamePlay7"});
}

TEST_F(LevelStart, RegistersEverySingletonOfTheScene) {
  GameManager& g = startLevel(0);
  EXPECT_EQ(GameManager::instance.get(), &g);
  EXPECT_TRUE(SaveManager::Instance());
  EXPECT_TRUE(TimelineManager::Instance());
  EXPECT_TRUE(ActivityManager::Instance());
  // GoogleTest evaluates the streamed text only on failure, so back() is not called on an empty
  // log when the check passes.
  EXPECT_EQ(log.errorCount(), 0) << log.sink().lines.back().text;
}

TEST_F(LevelStart, ClearsAFreezeLeftByThePreviousLevel) {
  // Set before the level starts, so that the start itself has to clear it.
  tp::Time::setTimeScale(0);
  startLevel(2);
  EXPECT_EQ(tp::Time::timeScale(), 1.0);
}

TEST_F(LevelStart, StartsInTheGameplayView) {
  GameManager& g = startLevel(4);
  EXPECT_TRUE(g.player->activeSelf());
  EXPECT_TRUE(g.controls->activeSelf());
  EXPECT_FALSE(object("CutsceneCamera").activeSelf());
  EXPECT_FALSE(object("CutOnly").activeSelf());
  EXPECT_TRUE(object("PlayOnly").activeSelf());
  EXPECT_EQ(component<tp::CanvasGroup>("FadeA").alpha, 1.0f);
}

struct PlayerCase {
  const char* name;
  int level;
  const char* player;
  // The local x scale expected on the player: 1.5 when enlarged, 1.0 when left as the scene has
  // it.
  float scale;
};
void PrintTo(const PlayerCase& c, std::ostream* os) { *os << c.name; }

class PlayerChoice : public LevelStart, public ::testing::WithParamInterface<PlayerCase> {};

TEST_P(PlayerChoice, DependsOnTheStoredLevel) {
  const PlayerCase& c = GetParam();
  GameManager& g = startLevel(c.level);
  EXPECT_EQ(g.player->name(), c.player);
  EXPECT_TRUE(g.player->activeSelf());
  EXPECT_FLOAT_EQ(g.player->node().localScale().x, c.scale);
}

// Levels 0 and 1 enlarge the hero, and 2 and 9 use it at scene scale. Levels outside the range, 12
// and -1, leave the player set in the scene.
INSTANTIATE_TEST_SUITE_P(Table, PlayerChoice,
                         ::testing::Values(PlayerCase{"level0EnlargedHero", 0, "Hero", 1.5f},
                                           PlayerCase{"level1EnlargedHero", 1, "Hero", 1.5f},
                                           PlayerCase{"level2HeroAtSceneScale", 2, "Hero", 1.0f},
                                           PlayerCase{"level9HeroAtSceneScale", 9, "Hero", 1.0f},
                                           PlayerCase{"level12KeepsTheScenePlayer", 12, "ScenePlayer", 1.0f},
                                           PlayerCase{"negativeLevelKeepsTheScenePlayer", -1, "ScenePlayer", 1.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LevelStart, AStoredLevelWithoutAnActivityLeavesAllInactiveWithOneClearLine) {
  startLevel(10);
  EXPECT_EQ(activeLevel(), -1);
  EXPECT_TRUE(log.contains("stored level 10 has no entry in the activities"));
  // Gives a late init time to appear before the journal is checked for being empty.
  run(1);
  EXPECT_TRUE(FlowRecorder::journal().empty());
}

TEST_F(LevelStart, NexActivityUnlockStoresTheLevelWithoutTouchingTheRest) {
  startLevel(4, 6);
  // Without an argument the stored level goes up by one, 4 to 5; with one, that value is stored as
  // given, even if lower.
  ActivityManager::Instance()->NexActivityUnlock();
  EXPECT_EQ(PlayerPrefsManager::ActivityPref(), 5);
  ActivityManager::Instance()->NexActivityUnlock(2);
  EXPECT_EQ(PlayerPrefsManager::ActivityPref(), 2);
  EXPECT_EQ(PlayerPrefsManager::UnlockedActivityPref(), 6);
  EXPECT_EQ(activeLevel(), 4);  // the running level goes on
}

TEST_F(LevelStart, NextActivityRestartsTheCurrentActivity) {
  startLevel(1);
  // Lets the first init fire before the restart, so that the count of 2 is one from each start.
  frame();
  ActivityManager::Instance()->NextActivity();
  frame();
  EXPECT_EQ(FlowRecorder::count("init1"), 2);
  EXPECT_EQ(activeLevel(), 1);
}

TEST_F(LevelStart, UnlockingPastTheLastLevelMakesTheNextStartLogAndLeaveNoActivity) {
  startLevel(9);
  // This steps from 9 to 10 without drawing a random level as Next does, so the restart finds no
  // activity.
  ActivityManager::Instance()->NexActivityUnlock();
  game().Restart();
  ASSERT_TRUE(runUntilLoaded(&object("Game")));
  EXPECT_EQ(activeLevel(), -1);
  EXPECT_TRUE(log.contains("stored level 10 has no entry in the activities"));
}

}  // namespace
}  // namespace flowtest
