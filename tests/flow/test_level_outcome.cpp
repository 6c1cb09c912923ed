// SPDX-License-Identifier: MIT
#include <set>

#include "flow/player_prefs_manager.h"
#include "gameplay_scene.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/services/ad_outcomes.h"
#include "platform/services/video_ad_network.h"

namespace flowtest {
namespace {

// Checks what winning, failing, skipping and leaving a level do to the stored progress, the
// panels, the time scale and the analytics events. A table runs one operation per case from a
// stored level and unlocked level and compares both values afterwards. The other tests play longer
// sequences, often stopping one frame before a deadline and then stepping over it, to pin the
// moment of a change. Those that leave the level wait for the load and then look at the scene that
// replaced it.
constexpr int kRandom = -100;  // "a random level from 0 to 8"

// The two wins take different paths: one through ActivityCompleted with a delay passed in, the
// other through showWinPanel with its own fixed wait. They also differ in outcome at level 9.
enum class Op { WinAfterDelay, WinFixed, Next, LevelSkip };

// n and u are the stored level and the unlocked level before the operation; expectU and expectN
// are the values after it.
struct RuleCase {
  const char* name;
  Op op;
  int n, u;
  int expectU, expectN;
};
// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// RuleCase. Failures then print the case name instead of raw bytes.
void PrintTo(const RuleCase& c, std::ostream* os) { *os << c.name; }

class ProgressRules : public GameplayTest, public ::testing::WithParamInterface<RuleCase> {};

TEST_P(ProgressRules, StoreTheLevelAndTheUnlockedLevel) {
  const RuleCase& c = GetParam();
  GameManager& g = startLevel(c.n, c.u);
  switch (c.op) {
    // Even a delay of 0 takes effect only on the next frame, hence the extra frame.
    case Op::WinAfterDelay: g.ActivityCompleted(0); frame(); break;
    // The wait here is 5 s, and the added frame carries the run past its end.
    case Op::WinFixed: g.showWinPanel(); run(5 + kFrame); break;
    case Op::Next: g.Next(); break;
    case Op::LevelSkip: g.LevelSkip(); break;
  }
  EXPECT_EQ(PlayerPrefsManager::UnlockedActivityPref(), c.expectU);
  int n = PlayerPrefsManager::ActivityPref();
  // A draw has no single right answer, so only its range is checked. The marker is negative, which
  // keeps it apart from the levels in the table.
  if (c.expectN == kRandom) {
    EXPECT_GE(n, 0);
    EXPECT_LE(n, 8);
  } else {
    EXPECT_EQ(n, c.expectN);
  }
}

// A win raises the unlocked level only when the level played equals it and is below 9: 3 with 3
// gives 4, while 3 with 6 stays at 6. Next moves the stored level alone. LevelSkip raises both,
// even below the unlocked level (3 with 6 gives 4 and 7), until 9 is unlocked; from then on it
// moves only the stored level. Level 9 has no successor, so the delayed win, Next, and a skip with
// all unlocked draw a random level there.
INSTANTIATE_TEST_SUITE_P(
    Table, ProgressRules,
    ::testing::Values(RuleCase{"winHighestUnlockedRaisesIt", Op::WinAfterDelay, 3, 3, 4, 3},
                      RuleCase{"winBelowTheUnlockedChangesNothing", Op::WinAfterDelay, 3, 6, 6, 3},
                      RuleCase{"winLevel8UnlocksTheLast", Op::WinAfterDelay, 8, 8, 9, 8},
                      RuleCase{"winLevel9DrawsARandomLevel", Op::WinAfterDelay, 9, 9, 9, kRandom},
                      RuleCase{"fixedWinHighestUnlockedRaisesIt", Op::WinFixed, 3, 3, 4, 3},
                      RuleCase{"fixedWinBelowTheUnlockedChangesNothing", Op::WinFixed, 2, 5, 5, 2},
                      RuleCase{"fixedWinLevel9KeepsLevel9", Op::WinFixed, 9, 9, 9, 9},
                      RuleCase{"nextAdvancesTheLevelOnly", Op::Next, 3, 3, 3, 4},
                      RuleCase{"nextIgnoresTheUnlockedLevel", Op::Next, 8, 2, 2, 9},
                      RuleCase{"nextAfterLevel9DrawsARandomLevel", Op::Next, 9, 9, 9, kRandom},
                      RuleCase{"nextWithACorruptLevelStoresNothing", Op::Next, 14, 3, 3, 14},
                      RuleCase{"skipRaisesBothEvenBelowTheUnlocked", Op::LevelSkip, 3, 6, 7, 4},
                      RuleCase{"skipAtTheUnlockedRaisesBoth", Op::LevelSkip, 5, 5, 6, 6},
                      RuleCase{"skipWithAllUnlockedAdvancesTheLevel", Op::LevelSkip, 8, 9, 9, 9},
                      RuleCase{"skipLevel9WithAllUnlockedDrawsARandomLevel", Op::LevelSkip, 9, 9, 9, kRandom},
                      RuleCase{"skipLevel9BelowAllUnlockedStoresNothing", Op::LevelSkip, 9, 8, 8, 9}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameplayTest, RandomLevelsCoverZeroToEightAndNeverNine) {
  GameManager& g = startLevel(9, 9);
  std::set<int> drawn;
  for (int i = 0; i < 300; ++i) {
    // Each draw overwrites the stored level, and Next draws only from level 9, so it is put back
    // every time.
    PlayerPrefsManager::ActivityPref(9);
    g.Next();
    drawn.insert(PlayerPrefsManager::ActivityPref());
  }
  // With even draws, the chance that 300 rounds miss a given level is (8/9)^300, far below one in
  // a billion.
  EXPECT_EQ(drawn, (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
}

class Outcome : public GameplayTest {};

TEST_F(Outcome, WinningTheHighestLevelShowsThePanelUnlocksFreezesAndNextStartsTheFollowingLevel) {
  GameManager& g = startLevel(3, 3);
  g.ActivityCompleted(2);
  EXPECT_EQ(analyticsEvents(), (std::vector<std::string>{"GamePlay3", "ActivityComplete3"}));
  // One frame short of the 2 s delay: neither the panel nor the unlock may have happened, and the
  // next frame must bring both.
  run(2 - kFrame);
  EXPECT_FALSE(object("WinPanel").activeSelf());
  EXPECT_EQ(PlayerPrefsManager::UnlockedActivityPref(), 3);
  run(kFrame);
  EXPECT_TRUE(object("WinPanel").activeSelf());
  EXPECT_EQ(PlayerPrefsManager::UnlockedActivityPref(), 4);
  // The freeze comes a second after the panel, counted from the frame that showed it.
  run(1 - kFrame);
  EXPECT_EQ(tp::Time::timeScale(), 1.0);
  run(kFrame);
  EXPECT_EQ(tp::Time::timeScale(), 0.0);
  EXPECT_EQ(soundButtonAlpha(), 0.0f);

  g.Next();
  EXPECT_EQ(tp::Time::timeScale(), 1.0);
  EXPECT_TRUE(object("Loading").activeSelf());
  ASSERT_TRUE(runUntilLoaded(&object("Game")));
  EXPECT_EQ(activeLevel(), 4);
  EXPECT_EQ(soundButtonAlpha(), 1.0f);
  EXPECT_EQ(analyticsEvents().back(), "GamePlay4");
}

TEST_F(Outcome, WinningLevel9StoresARandomLevelWhichRestartReplays) {
  GameManager& g = startLevel(9, 9);
  g.ActivityCompleted(0);
  frame();
  // Read before the restart, so the level that starts can be compared with the one drawn at the
  // win.
  int r = PlayerPrefsManager::ActivityPref();
  ASSERT_LE(r, 8);
  g.Restart();
  ASSERT_TRUE(runUntilLoaded(&object("Game")));
  EXPECT_EQ(activeLevel(), r);
}

TEST_F(Outcome, FailingShowsTheLosePanelNextFrameSendsTheEventAndFreezesASecondLater) {
  GameManager& g = startLevel(7);
  g.ActivityFailed(0);
  // The sound source is switched off within the call, while the panel and the event wait for the
  // next frame.
  EXPECT_FALSE(component<tp::AudioSource>("Canvas").enabled());
  EXPECT_FALSE(object("LosePanel").activeSelf());
  EXPECT_EQ(analyticsEvents(), std::vector<std::string>{"GamePlay7"});
  frame();
  EXPECT_TRUE(object("LosePanel").activeSelf());
  EXPECT_EQ(analyticsEvents(), (std::vector<std::string>{"GamePlay7", "Levelfailed7"}));
  run(1 - kFrame);
  EXPECT_EQ(tp::Time::timeScale(), 1.0);
  run(kFrame);
  EXPECT_EQ(tp::Time::timeScale(), 0.0);
}

TEST_F(Outcome, FailureDelayCountsInScaledTime) {
  GameManager& g = startLevel(2);
  g.ActivityFailed(1.5f);
  run(1.5 - kFrame);
  EXPECT_FALSE(object("LosePanel").activeSelf());
  run(kFrame);
  EXPECT_TRUE(object("LosePanel").activeSelf());
}

TEST_F(Outcome, SkipOfferedThenDeclinedWithinASecondNeverFreezesAndGivesTheControlsBack) {
  GameManager& g = startLevel(4);
  g.SkipLevel();
  EXPECT_TRUE(object("SkipPanel").activeSelf());
  EXPECT_FALSE(object("Controls").activeSelf());
  run(0.5);
  g.DontSkipLevel();
  // Runs well past the one-second mark at which an undeclined offer would have frozen the game.
  run(2);
  EXPECT_EQ(tp::Time::timeScale(), 1.0);
  EXPECT_FALSE(object("SkipPanel").activeSelf());
  EXPECT_TRUE(object("Controls").activeSelf());
}

TEST_F(Outcome, RestartCancelsAPendingFreezeAndReplaysTheSameLevel) {
  GameManager& g = startLevel(5, 5);
  g.ActivityFailed(0);
  frame();
  // Halfway to the freeze that is due a second after the panel. The later one-second run in the
  // new level would reveal it if it had survived the restart.
  run(0.5);
  g.Restart();
  EXPECT_TRUE(object("Loading").activeSelf());
  ASSERT_TRUE(runUntilLoaded(&object("Game")));
  EXPECT_EQ(activeLevel(), 5);
  run(1);
  EXPECT_EQ(tp::Time::timeScale(), 1.0);
  EXPECT_EQ(analyticsEvents(), (std::vector<std::string>{"GamePlay5", "Levelfailed5", "GamePlay5"}));
}

TEST_F(Outcome, SkippingUnderTheFrozenPanelLoadsTheNextLevelWhichRunsAgain) {
  GameManager& g = startLevel(3, 6);
  g.SkipLevel();
  run(1);
  // Makes sure the skip is taken while frozen; the load must then complete with the time scale at
  // 0.
  ASSERT_EQ(tp::Time::timeScale(), 0.0);
  g.LevelSkip();
  EXPECT_EQ(tp::Time::timeScale(), 0.0);  // left to the next level start
  ASSERT_TRUE(runUntilLoaded(&object("Game")));
  EXPECT_EQ(activeLevel(), 4);
  EXPECT_EQ(PlayerPrefsManager::UnlockedActivityPref(), 7);
  EXPECT_EQ(tp::Time::timeScale(), 1.0);
}

TEST_F(Outcome, LevelSkipAsksForARewardedVideoOnceTheSkipIsStoredAndTheLoadHasBegun) {
  tp::services::resetAdOutcomes();
  tp::services::VideoAdNetwork::initialize("test-game", false);
  GameManager& g = startLevel(2, 2);
  g.LevelSkip();
  EXPECT_EQ(tp::services::VideoAdNetwork::shownCount(), 1);
  EXPECT_EQ(tp::services::VideoAdNetwork::lastShownZone(), "video");
  EXPECT_TRUE(object("Loading").activeSelf());
  ASSERT_TRUE(runUntilLoaded(&object("Game")));
  EXPECT_EQ(activeLevel(), 3);
  // The network's state is static and would otherwise carry over into later tests.
  tp::services::VideoAdNetwork::shutdown();
}

TEST_F(Outcome, ASkipIsGrantedWhenNoVideoCanShow) {
  // Unlike the test before, no ad network is initialized here, and the skip must still be stored
  // and loaded.
  GameManager& g = startLevel(6, 6);
  g.LevelSkip();
  ASSERT_TRUE(runUntilLoaded(&object("Game")));
  EXPECT_EQ(activeLevel(), 7);
  EXPECT_EQ(PlayerPrefsManager::UnlockedActivityPref(), 7);
}

TEST_F(Outcome, GameOverFreezesAtOnceAndTheSoundStaysMutedAfterLeaving) {
  GameManager& g = startLevel(2);
  g.GameOver();
  EXPECT_TRUE(object("LosePanel").activeSelf());
  EXPECT_EQ(tp::Time::timeScale(), 0.0);
  EXPECT_EQ(tp::AudioListener::volume(), 0.0f);
  g.MainMenu();
  EXPECT_EQ(tp::Time::timeScale(), 1.0);
  ASSERT_TRUE(runUntilLoaded(&object("Game")));
  EXPECT_EQ(tp::SceneManager::activeSceneName(), "MainMenu");
  EXPECT_EQ(tp::AudioListener::volume(), 0.0f);
  // The volume is global and neither MainMenu() nor the new scene restores it, so the test does so
  // for those that follow.
  tp::AudioListener::setVolume(1);
}

TEST_F(Outcome, CallLoadsTheNamedSceneWithoutTouchingTheTimeScale) {
  GameManager& g = startLevel(2);
  tp::Time::setTimeScale(0);
  g.call("MainMenu");
  ASSERT_TRUE(runUntilLoaded(&object("Game")));
  EXPECT_EQ(tp::SceneManager::activeSceneName(), "MainMenu");
  EXPECT_EQ(tp::Time::timeScale(), 0.0);
}

TEST_F(Outcome, CallingAMissingSceneLeavesTheLoadingScreenOverTheRunningLevel) {
  GameManager& g = startLevel(2);
  g.call("NoSuchScene");
  run(0.5);
  EXPECT_TRUE(object("Loading").activeSelf());
  EXPECT_EQ(tp::SceneManager::activeSceneName(), "GamePlayScene");
  // The same manager is still registered, which shows that the level was not reloaded.
  EXPECT_EQ(GameManager::instance.get(), &g);
}

TEST_F(Outcome, QuestionaireShowsLoadingAndAsksForItsScene) {
  GameManager& g = startLevel(2);
  tp::Time::setTimeScale(0);
  g.Questionaire();
  EXPECT_EQ(tp::Time::timeScale(), 1.0);
  EXPECT_TRUE(object("Loading").activeSelf());
  run(0.2);
  EXPECT_TRUE(log.contains("Questionaire"));  // no such scene in this game's assets
}

TEST_F(Outcome, EventsAreSwallowedWhenNoAnalyticsComponentExists) {
  tp::Json scene = gameplayScene(defaultTasks());
  auto& objects = scene["objects"];
  for (size_t i = 0; i < objects.size(); ++i)
    if (objects[i]["name"] == "Analytics") objects.erase(i);
  // Stored before the load, because the level to run is read from it when the scene starts.
  tp::PlayerPrefs::SetInt("Activity", 3);
  writeScene("GamePlayScene", scene);
  ASSERT_TRUE(tp::SceneManager::loadSceneNow("GamePlayScene"));
  frame();
  game().ActivityCompleted(0);
  frame();
  EXPECT_TRUE(object("WinPanel").activeSelf());
  EXPECT_EQ(activeLevel(), 3);
  EXPECT_TRUE(analyticsEvents().empty());
  EXPECT_TRUE(log.contains("analytics event GamePlay3 failed"));
}

}  // namespace
}  // namespace flowtest
