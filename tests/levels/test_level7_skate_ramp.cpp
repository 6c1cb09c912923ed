// SPDX-License-Identifier: MIT
// Level 7, the skate ramp, played through the player's inputs: five ramp parts
// carried from round the yard, the shed, the garage and the kitchen to the
// lawn, the four first ones screwed together in a hold game, the ramp tried,
// the fifth placing winning the level; and the same level lost to the owner.
#include "flow/game_manager.h"
#include "flow/player_prefs_manager.h"
#include "levels/backyard_play.h"
#include "minigames/brushing_teeth.h"
#include "platform/ui/slider.h"
#include "platform/core/time.h"

namespace levels {
namespace {

constexpr int kLevel = 6;
const char* const kParts[] = {"Pick up the plank", "Take the curved board", "Take the side panel",
                              "Take the second panel", "Take the steel edge"};

class SkateRamp : public BackyardLevel {
 protected:
  int placed() { return GameManager::instance->triggerCount; }
  /// Waits for the owner to turn back indoors (his route's point 0 lies in
  /// the kitchen), so that the yard is clear for a while.
  void waitTillTheOwnerGoesIn() {
    ASSERT_TRUE(waitForOwnerHeadingTo(0, 60))
        << "the owner's route leaves the yard; he is at " << owner().node().position().x << ", "
        << owner().node().position().z << " " << EnemySightNew::stateName(owner().state) << " heading to "
        << owner().wayPointInd;
  }
  /// Walks to the marker, checking that the owner never spots the player.
  void goToMarker() {
    ASSERT_TRUE(walkToMarker([&] { return seen(); })) << "the way to the marker is walkable";
    ASSERT_FALSE(seen()) << "spotted on the way, the player at " << playerAt().x << ", " << playerAt().z;
  }
  /// The shed's door, opened from the lawn with the door button.
  void openTheShed() {
    ASSERT_TRUE(walkTo(glm::vec3(13, 0, 22.8f), [&] { return seen(); }, 0.3f));
    ASSERT_TRUE(runUntil([&] { return shown("/HUD/Controls/DoorButton"); }, 1)) << "the shed door offers its button";
    ASSERT_TRUE(click("/HUD/Controls/DoorButton"));
    run(1.5);
  }
  /// Out of the shed, the door closed behind: its open leaf stands across the way round the shed.
  void closeTheShed() {
    ASSERT_TRUE(walkTo(glm::vec3(13, 0, 22.8f), [&] { return seen(); }, 0.3f));
    ASSERT_TRUE(runUntil([&] { return shown("/HUD/Controls/DoorButton"); }, 1));
    ASSERT_TRUE(click("/HUD/Controls/DoorButton"));
    run(1.0);
  }
  void fetchAndPlace(int part) {
    SCOPED_TRACE(kParts[part - 1]);
    if (part == 3) ASSERT_NO_FATAL_FAILURE(openTheShed());
    ASSERT_NO_FATAL_FAILURE(goToMarker());
    ASSERT_NO_FATAL_FAILURE(pressAction(kParts[part - 1]));
    run(0.5);
    EXPECT_TRUE(shown("/Activities/Level7/Carried")) << "the kid carries the part";
    if (part == 3) ASSERT_NO_FATAL_FAILURE(closeTheShed());
    ASSERT_NO_FATAL_FAILURE(waitTillTheOwnerGoesIn());
    ASSERT_NO_FATAL_FAILURE(goToMarker());
    ASSERT_TRUE(runUntil([&] { return shown("/Activities/Level7/Ramp/Section" + std::to_string(part)); }, 1));
  }
};

TEST_F(SkateRamp, FivePartsCarriedToTheLawnScrewedTogetherAndTriedWinTheLevel) {
  ASSERT_NO_FATAL_FAILURE(startLevel(kLevel));
  ASSERT_NO_FATAL_FAILURE(intoTheLevel(false));
  EXPECT_EQ(textOf("/PanelCanvas/TaskPanel/TaskText"), "Build a skate ramp in the backyard and try it out.");

  for (int part = 1; part <= 4; ++part) {
    ASSERT_NO_FATAL_FAILURE(fetchAndPlace(part));
    ASSERT_TRUE(runUntil([&] { return placed() == part; }, 2)) << "placing " << part << " counts";
  }

  // The hold game: the bar fills only while the button is held.
  ASSERT_NO_FATAL_FAILURE(goToMarker());
  ASSERT_NO_FATAL_FAILURE(pressAction("Screw the ramp together"));
  ASSERT_TRUE(shown("/Activities/Level7/ScrewGame"));
  EXPECT_FALSE(shown("/HUD/Controls")) << "the kid stays put while screwing";
  auto& game = *object("/Activities/Level7/ScrewGame").getComponent<brushingTeeth>();
  ASSERT_FALSE(holdUntil("/Activities/Level7/ScrewGame/Canvas/HoldButton", [] { return false; }, 1));
  const float half = game.brushSlider->value();
  EXPECT_GT(half, 0.1f);
  run(1);
  EXPECT_EQ(game.brushSlider->value(), half) << "released, the bar keeps its value";
  ASSERT_TRUE(holdUntil("/Activities/Level7/ScrewGame/Canvas/HoldButton", [&] { return cutscenePlaying(); }, 10));
  EXPECT_TRUE(shown("/Activities/Level7/Ramp/Screws"));
  EXPECT_FALSE(shown("/Activities/Level7/ScrewGame")) << "the hold game is over";
  ASSERT_NO_FATAL_FAILURE(watchCutscene());
  EXPECT_EQ(placed(), 4);

  ASSERT_NO_FATAL_FAILURE(fetchAndPlace(5));
  ASSERT_TRUE(runUntil([&] { return cutscenePlaying(); }, 1)) << "the fifth placing plays the end cutscene";
  EXPECT_FALSE(shown("/PanelCanvas/WinPanel"));
  ASSERT_TRUE(runUntil([&] { return shown("/PanelCanvas/WinPanel"); }, 15));
  EXPECT_FALSE(cutscenePlaying()) << "the win panel comes after the end cutscene";
  EXPECT_EQ(placed(), 4);

  EXPECT_EQ(PlayerPrefsManager::UnlockedActivityPref(), kLevel + 1);
  EXPECT_EQ(PlayerPrefsManager::ActivityPref(), kLevel);
  const auto events = analyticsEvents();
  EXPECT_TRUE(has(events, "GamePlay6"));
  EXPECT_EQ(events.back(), "ActivityComplete6");
  EXPECT_EQ(log.errorCount(), 0) << errors();
}

TEST_F(SkateRamp, TheOwnerCatchesAPlayerWhoWaitsOnHisPathAndTheLevelIsLost) {
  ASSERT_NO_FATAL_FAILURE(startLevel(kLevel));
  ASSERT_NO_FATAL_FAILURE(intoTheLevel(true));
  // Straight to the back door, where the owner comes out to the yard.
  ASSERT_TRUE(walkTo(glm::vec3(-8, 0, 16.5f), [&] { return seen(); }));
  ASSERT_TRUE(runUntil([&] { return shown("/PanelCanvas/LosePanel"); }, 60)) << "caught and lost";
  EXPECT_EQ(analyticsEvents().back(), "Levelfailed6");
  EXPECT_EQ(GameManager::instance->triggerCount, 0);
  ASSERT_TRUE(runUntil([] { return tp::Time::timeScale() == 0; }, 2));
  EXPECT_EQ(PlayerPrefsManager::ActivityPref(), kLevel);
  EXPECT_EQ(PlayerPrefsManager::UnlockedActivityPref(), kLevel);
  EXPECT_EQ(log.errorCount(), 0) << errors();
}

}  // namespace
}  // namespace levels
