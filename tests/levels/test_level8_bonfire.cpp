// SPDX-License-Identifier: MIT
// Level 8, the bonfire, played through the player's inputs: at dusk, against
// the countdown, the petrol can from the garage, the matches from the kitchen,
// the petrol poured in a hold game and the match struck win the level; the
// owner catching the player, or the countdown running out, loses it.
#include "flow/game_manager.h"
#include "flow/player_prefs_manager.h"
#include "interaction/trigger_enter_event.h"
#include "levels/backyard_play.h"
#include "platform/core/time.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_settings.h"
#include "presentation/my_timer.h"

namespace levels {
namespace {

constexpr int kLevel = 7;
const std::string kLevelPath = "/Activities/Level8";

class Bonfire : public BackyardLevel {
 protected:
  std::string countdown() { return textOf(kLevelPath + "/Countdown/Back/Time"); }
  void waitTillTheOwnerGoesIn() {
    ASSERT_TRUE(waitForOwnerHeadingTo(0, 60))
        << "the owner's route leaves the yard; he is at " << owner().node().position().x << ", "
        << owner().node().position().z << " " << EnemySightNew::stateName(owner().state) << " heading to "
        << owner().wayPointInd << ", the player at " << playerAt().x << ", " << playerAt().z;
  }
  /// The shed door, opened (or closed behind) from the lawn with the door button.
  void shedDoor() {
    ASSERT_TRUE(walkTo(glm::vec3(13, 0, 22.8f), [&] { return seen(); }, 0.3f));
    ASSERT_TRUE(runUntil([&] { return shown("/HUD/Controls/DoorButton"); }, 1)) << "the shed door offers its button";
    ASSERT_TRUE(click("/HUD/Controls/DoorButton"));
    run(1.2);
  }
  void goToMarker() {
    ASSERT_TRUE(walkToMarker([&] { return seen(); })) << "the way to the marker is walkable";
    ASSERT_FALSE(seen()) << "spotted on the way, the player at " << playerAt().x << ", " << playerAt().z;
  }
};

TEST_F(Bonfire, PetrolAndMatchesFetchedAndTheBonfireLitAtDuskBeforeTheCountdownEndsWinTheLevel) {
  ASSERT_NO_FATAL_FAILURE(startLevel(kLevel));
  run(1);
  EXPECT_TRUE(tp::RenderSettings::fog) << "dusk brings the fog";
  ASSERT_NO_FATAL_FAILURE(intoTheLevel(true));
  EXPECT_EQ(textOf("/PanelCanvas/TaskPanel/TaskText"), "Find the petrol can and the matches, then light the bonfire.");
  ASSERT_TRUE(shown(kLevelPath + "/Countdown")) << "the countdown runs from the end of the start cutscene";
  const std::string early = countdown();
  run(2);
  EXPECT_NE(countdown(), early);

  ASSERT_NO_FATAL_FAILURE(goToMarker());
  ASSERT_NO_FATAL_FAILURE(pressAction("Take the petrol can"));
  ASSERT_NO_FATAL_FAILURE(watchCutscene());
  EXPECT_TRUE(shown(kLevelPath + "/CarriedCan"));

  ASSERT_NO_FATAL_FAILURE(shedDoor());
  ASSERT_NO_FATAL_FAILURE(goToMarker());
  ASSERT_NO_FATAL_FAILURE(pressAction("Take the matches"));
  ASSERT_NO_FATAL_FAILURE(watchCutscene());
  ASSERT_NO_FATAL_FAILURE(waitTillTheOwnerGoesIn());
  ASSERT_NO_FATAL_FAILURE(shedDoor());
  ASSERT_NO_FATAL_FAILURE(goToMarker());
  ASSERT_NO_FATAL_FAILURE(pressAction("Pour the petrol"));
  ASSERT_TRUE(shown(kLevelPath + "/PourGame"));
  EXPECT_TRUE(shown(kLevelPath + "/Props/PetrolStream"));
  ASSERT_TRUE(holdUntil(kLevelPath + "/PourGame/Canvas/HoldButton",
                        [&] { return shown(kLevelPath + "/Zones/LightZone"); }, 10));
  EXPECT_FALSE(shown(kLevelPath + "/Props/PetrolStream"));

  ASSERT_NO_FATAL_FAILURE(pressAction("Strike a match"));
  EXPECT_TRUE(shown(kLevelPath + "/Props/Flames"));
  EXPECT_TRUE(object(kLevelPath + "/Props/Effects/Fire").getComponent<tp::ParticleSystem>()->isPlaying());
  EXPECT_FALSE(shown(kLevelPath + "/Countdown")) << "the countdown stops with the fire lit";
  ASSERT_TRUE(runUntil([&] { return cutscenePlaying(); }, 1));
  ASSERT_TRUE(runUntil([&] { return shown("/PanelCanvas/WinPanel"); }, 12));
  EXPECT_FALSE(cutscenePlaying()) << "the win panel comes after the end cutscene";

  EXPECT_EQ(PlayerPrefsManager::UnlockedActivityPref(), kLevel + 1);
  const auto events = analyticsEvents();
  EXPECT_TRUE(has(events, "GamePlay7"));
  EXPECT_EQ(events.back(), "ActivityComplete7");
  EXPECT_EQ(log.errorCount(), 0) << errors();
}

TEST_F(Bonfire, TheOwnerCatchesAPlayerWhoWaitsOnHisPathAndTheLevelIsLost) {
  ASSERT_NO_FATAL_FAILURE(startLevel(kLevel));
  ASSERT_NO_FATAL_FAILURE(intoTheLevel(true));
  ASSERT_TRUE(walkTo(glm::vec3(-8, 0, 16.5f), [&] { return seen(); }));
  ASSERT_TRUE(runUntil([&] { return shown("/PanelCanvas/LosePanel"); }, 60)) << "caught and lost";
  EXPECT_EQ(analyticsEvents().back(), "Levelfailed7");
  EXPECT_EQ(PlayerPrefsManager::UnlockedActivityPref(), kLevel);
  EXPECT_EQ(log.errorCount(), 0) << errors();
}

TEST_F(Bonfire, TheCountdownRunningOutLosesTheLevel) {
  ASSERT_NO_FATAL_FAILURE(startLevel(kLevel));
  // A short evening, so that the test need not wait three minutes.
  object(kLevelPath + "/Deadline").getComponent<TriggerEnterEvent>()->waitTime = 12;
  object(kLevelPath + "/Countdown").getComponent<MyTimer>()->levelTime = 12;
  ASSERT_NO_FATAL_FAILURE(intoTheLevel(true));
  ASSERT_TRUE(shown(kLevelPath + "/Countdown"));
  run(2);
  EXPECT_FALSE(shown("/PanelCanvas/LosePanel"));
  ASSERT_TRUE(runUntil([&] { return shown("/PanelCanvas/LosePanel"); }, 12)) << "the owner is home: lost";
  EXPECT_FALSE(shown(kLevelPath + "/Countdown"));
  EXPECT_EQ(analyticsEvents().back(), "Levelfailed7");
  ASSERT_TRUE(runUntil([] { return tp::Time::timeScale() == 0; }, 2));
  EXPECT_EQ(PlayerPrefsManager::ActivityPref(), kLevel);
  EXPECT_EQ(PlayerPrefsManager::UnlockedActivityPref(), kLevel);
  EXPECT_EQ(log.errorCount(), 0) << errors();
}

}  // namespace
}  // namespace levels
