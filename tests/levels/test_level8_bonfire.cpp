// SPDX-License-Identifier: MIT
// Level 8, the bonfire, played through the player's inputs: at dusk, against
// the countdown, the petrol can from the garage, the matches from the kitchen,
// the petrol poured in a hold game and the match struck win the level; the
// owner catching the player, or the countdown running out, loses it.
#include "flow/game_manager.h"
#include "flow/player_prefs_manager.h"
#include "interaction/trigger_enter_event.h"
#include "levels/level_walker.h"
#include "platform/core/time.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_settings.h"
#include "presentation/my_timer.h"

namespace levels {
namespace {

// Plays one win and two losses of the level through the fixture's helpers. Each test loads the
// scene with startLevel, gets past the opening with throughTheStart, then acts and waits with a
// time limit for what should show next. The outcome is judged by the panels, the last analytics
// event and the stored progress. Levels count from 0 here, so index 7 goes with the scene path
// Level8.
constexpr int kLevel = 7;
const std::string kLevelPath = "/Activities/Level8";

class Bonfire : public LevelWalker {
 protected:
  Bonfire() { keepOutOfSight = true; }
  std::string countdown() { return textOf(kLevelPath + "/Countdown/Back/Time"); }
  // Checks only that the owner is heading for point 0 of his route, not that he has reached it.
  void waitTillTheOwnerGoesIn() {
    ASSERT_TRUE(waitForOwnerHeadingTo(0, 60)) << "the owner's route leaves the yard: " << where();
  }
  /// The shed door, opened (or closed behind) from the lawn with the door button.
  void shedDoor() {
    // The same press opens a closed door and closes an open one, so calls go in pairs. The run
    // afterwards gives the leaf time to swing before the next walk.
    ASSERT_NO_FATAL_FAILURE(pressDoorButtonAt(glm::vec3(13, 0, 22.8f)));
    run(1.2);
  }
  // Takes no target: the goal is the marker on show at the moment of the call, so the step before
  // must be finished first.
  void goToMarker() {
    ASSERT_TRUE(walkToMarker({.reach = 0.3f, .limit = 60, .unseen = true})) << "the way to the marker is walkable: " << where();
    ASSERT_FALSE(seen()) << "spotted on the way, the player at " << playerAt().x << ", " << playerAt().z;
  }
};

TEST_F(Bonfire, PetrolAndMatchesFetchedAndTheBonfireLitAtDuskBeforeTheCountdownEndsWinTheLevel) {
  ASSERT_NO_FATAL_FAILURE(startLevel(kLevel));
  run(1);
  EXPECT_TRUE(tp::RenderSettings::fog) << "dusk brings the fog";
  ASSERT_NO_FATAL_FAILURE(throughTheStart(true, 25));
  EXPECT_EQ(textOf("/PanelCanvas/TaskPanel/TaskText"), "Find the petrol can and the matches, then light the bonfire.");
  ASSERT_TRUE(shows(kLevelPath + "/Countdown")) << "the countdown runs from the end of the start cutscene";
  // Kept as text and only compared for change, so the check doesn't depend on how the time is
  // written.
  const std::string early = countdown();
  run(2);
  EXPECT_NE(countdown(), early);

  ASSERT_NO_FATAL_FAILURE(goToMarker());
  ASSERT_TRUE(pressAction("Take the petrol can"));
  ASSERT_NO_FATAL_FAILURE(watchCutscene());
  EXPECT_TRUE(shows(kLevelPath + "/CarriedCan"));

  ASSERT_NO_FATAL_FAILURE(shedDoor());
  ASSERT_NO_FATAL_FAILURE(goToMarker());
  ASSERT_TRUE(pressAction("Take the matches"));
  ASSERT_NO_FATAL_FAILURE(watchCutscene());
  // Waiting before the door is closed lets both the closing and the walk to the bonfire start as
  // the owner turns away.
  ASSERT_NO_FATAL_FAILURE(waitTillTheOwnerGoesIn());
  ASSERT_NO_FATAL_FAILURE(shedDoor());
  ASSERT_NO_FATAL_FAILURE(goToMarker());
  ASSERT_TRUE(pressAction("Pour the petrol"));
  ASSERT_TRUE(shows(kLevelPath + "/PourGame"));
  EXPECT_TRUE(shows(kLevelPath + "/Props/PetrolStream"));
  // The light zone appearing is the sign that the pouring is done; it ends the hold before the
  // limit of 10.
  ASSERT_TRUE(holdOn(kLevelPath + "/PourGame/Canvas/HoldButton", 10,
                     [&] { return shows(kLevelPath + "/Zones/LightZone"); }));
  EXPECT_FALSE(shows(kLevelPath + "/Props/PetrolStream"));

  // No walk comes before this press: the kid must already stand where the light zone appears.
  ASSERT_TRUE(pressAction("Strike a match"));
  EXPECT_TRUE(shows(kLevelPath + "/Props/Flames"));
  EXPECT_TRUE(object(kLevelPath + "/Props/Effects/Fire").getComponent<tp::ParticleSystem>()->isPlaying());
  EXPECT_FALSE(shows(kLevelPath + "/Countdown")) << "the countdown stops with the fire lit";
  ASSERT_TRUE(runUntil([&] { return cutscenePlaying(); }, 1));
  ASSERT_TRUE(runUntil([&] { return shows("/PanelCanvas/WinPanel"); }, 12));
  EXPECT_FALSE(cutscenePlaying()) << "the win panel comes after the end cutscene";

  EXPECT_EQ(PlayerPrefsManager::UnlockedActivityPref(), kLevel + 1);
  const auto events = analyticsEvents();
  EXPECT_TRUE(analyticsHas("GamePlay7"));
  // The completion must be the last event, while GamePlay7 may stand anywhere before it.
  EXPECT_EQ(events.back(), "ActivityComplete7");
  EXPECT_EQ(log.errorCount(), 0) << errors();
}

TEST_F(Bonfire, TheOwnerCatchesAPlayerWhoWaitsOnHisPathAndTheLevelIsLost) {
  ASSERT_NO_FATAL_FAILURE(startLevel(kLevel));
  ASSERT_NO_FATAL_FAILURE(throughTheStart(true, 25));
  // Being seen also ends the walk, so it doesn't matter whether he is spotted on the way or at the
  // door.
  ASSERT_TRUE(walkTo(glm::vec3(-8, 0, 16.5f), {.reach = 0.5f, .limit = 60, .until = [&] { return seen(); }}));
  ASSERT_TRUE(runUntil([&] { return shows("/PanelCanvas/LosePanel"); }, 60)) << "caught and lost";
  EXPECT_EQ(analyticsEvents().back(), "Levelfailed7");
  EXPECT_EQ(PlayerPrefsManager::UnlockedActivityPref(), kLevel);
  EXPECT_EQ(log.errorCount(), 0) << errors();
}

TEST_F(Bonfire, TheCountdownRunningOutLosesTheLevel) {
  ASSERT_NO_FATAL_FAILURE(startLevel(kLevel));
  // A short evening, so that the test need not wait three minutes.
  object(kLevelPath + "/Deadline").getComponent<TriggerEnterEvent>()->waitTime = 12;
  // Kept equal to the deadline's wait, and both are set before the start cutscene ends, when the
  // countdown begins.
  object(kLevelPath + "/Countdown").getComponent<MyTimer>()->levelTime = 12;
  ASSERT_NO_FATAL_FAILURE(throughTheStart(true, 25));
  ASSERT_TRUE(shows(kLevelPath + "/Countdown"));
  run(2);
  EXPECT_FALSE(shows("/PanelCanvas/LosePanel"));
  // About 2 of the 12 seconds have passed, so the loss is due in about 10 and the limit leaves
  // some 2 to spare.
  ASSERT_TRUE(runUntil([&] { return shows("/PanelCanvas/LosePanel"); }, 12)) << "the owner is home: lost";
  EXPECT_FALSE(shows(kLevelPath + "/Countdown"));
  EXPECT_EQ(analyticsEvents().back(), "Levelfailed7");
  ASSERT_TRUE(runUntil([] { return tp::Time::timeScale() == 0; }, 2));
  EXPECT_EQ(PlayerPrefsManager::ActivityPref(), kLevel);
  // A loss leaves this at 7, where a win raises it to 8.
  EXPECT_EQ(PlayerPrefsManager::UnlockedActivityPref(), kLevel);
  EXPECT_EQ(log.errorCount(), 0) << errors();
}

}  // namespace
}  // namespace levels
