// SPDX-License-Identifier: MIT
// Level 7, the skate ramp, played through the player's inputs: five ramp parts
// carried from round the yard, the shed, the garage and the kitchen to the
// lawn, the four first ones screwed together in a hold game, the ramp tried,
// the fifth placing winning the level; and the same level lost to the owner.
#include "flow/game_manager.h"
#include "flow/player_prefs_manager.h"
#include "levels/level_walker.h"
#include "minigames/brushing_teeth.h"
#include "platform/ui/slider.h"
#include "platform/core/time.h"

namespace levels {
namespace {

constexpr int kLevel = 6;
constexpr glm::vec3 kShedDoor{13, 0, 22.8f};
const char* const kParts[] = {"Pick up the plank", "Take the curved board", "Take the side panel",
                              "Take the second panel", "Take the steel edge"};

class SkateRamp : public LevelWalker {
 protected:
  SkateRamp() { keepOutOfSight = true; }
  int placed() { return GameManager::instance->triggerCount; }
  /// Waits for the owner to turn back indoors (his route's point 0 lies in
  /// the kitchen), so that the yard is clear for a while.
  void waitTillTheOwnerGoesIn() {
    ASSERT_TRUE(waitForOwnerHeadingTo(0, 60)) << "the owner's route leaves the yard: " << where();
  }
  /// Walks to the marker, checking that the owner never spots the player.
  void goToMarker() {
    ASSERT_TRUE(walkToMarker({.reach = 0.3f, .limit = 60, .unseen = true})) << "the way to the marker is walkable: " << where();
    ASSERT_FALSE(seen()) << "spotted on the way, the player at " << playerAt().x << ", " << playerAt().z;
  }
  /// The shed's door, opened from the lawn with the door button, or closed
  /// behind: its open leaf stands across the way round the shed.
  void shedDoor(double swing) {
    ASSERT_NO_FATAL_FAILURE(pressDoorButtonAt(kShedDoor));
    run(swing);
  }
  void fetchAndPlace(int part) {
    SCOPED_TRACE(kParts[part - 1]);
    if (part == 3) {
      ASSERT_NO_FATAL_FAILURE(shedDoor(1.5));
    }
    ASSERT_NO_FATAL_FAILURE(goToMarker());
    ASSERT_TRUE(pressAction(kParts[part - 1]));
    run(0.5);
    EXPECT_TRUE(shows("/Activities/Level7/Carried")) << "the kid carries the part";
    if (part == 3) {
      ASSERT_NO_FATAL_FAILURE(shedDoor(1.0));
    }
    ASSERT_NO_FATAL_FAILURE(waitTillTheOwnerGoesIn());
    ASSERT_NO_FATAL_FAILURE(goToMarker());
    ASSERT_TRUE(runUntil([&] { return shows("/Activities/Level7/Ramp/Section" + std::to_string(part)); }, 1));
  }
};

TEST_F(SkateRamp, FivePartsCarriedToTheLawnScrewedTogetherAndTriedWinTheLevel) {
  ASSERT_NO_FATAL_FAILURE(startLevel(kLevel));
  ASSERT_NO_FATAL_FAILURE(throughTheStart(false, 25));
  EXPECT_EQ(textOf("/PanelCanvas/TaskPanel/TaskText"), "Build a skate ramp in the backyard and try it out.");

  for (int part = 1; part <= 4; ++part) {
    ASSERT_NO_FATAL_FAILURE(fetchAndPlace(part));
    ASSERT_TRUE(runUntil([&] { return placed() == part; }, 2)) << "placing " << part << " counts";
  }

  // The hold game: the bar fills only while the button is held.
  ASSERT_NO_FATAL_FAILURE(goToMarker());
  ASSERT_TRUE(pressAction("Screw the ramp together"));
  ASSERT_TRUE(shows("/Activities/Level7/ScrewGame"));
  EXPECT_FALSE(shows("/HUD/Controls")) << "the kid stays put while screwing";
  auto& game = *object("/Activities/Level7/ScrewGame").getComponent<brushingTeeth>();
  ASSERT_FALSE(holdOn("/Activities/Level7/ScrewGame/Canvas/HoldButton", 1));
  const float half = game.brushSlider->value();
  EXPECT_GT(half, 0.1f);
  run(1);
  EXPECT_EQ(game.brushSlider->value(), half) << "released, the bar keeps its value";
  ASSERT_TRUE(holdOn("/Activities/Level7/ScrewGame/Canvas/HoldButton", 10, [&] { return cutscenePlaying(); }));
  EXPECT_TRUE(shows("/Activities/Level7/Ramp/Screws"));
  EXPECT_FALSE(shows("/Activities/Level7/ScrewGame")) << "the hold game is over";
  ASSERT_NO_FATAL_FAILURE(watchCutscene());
  EXPECT_EQ(placed(), 4);

  ASSERT_NO_FATAL_FAILURE(fetchAndPlace(5));
  ASSERT_TRUE(runUntil([&] { return cutscenePlaying(); }, 1)) << "the fifth placing plays the end cutscene";
  EXPECT_FALSE(shows("/PanelCanvas/WinPanel"));
  ASSERT_TRUE(runUntil([&] { return shows("/PanelCanvas/WinPanel"); }, 15));
  EXPECT_FALSE(cutscenePlaying()) << "the win panel comes after the end cutscene";
  EXPECT_EQ(placed(), 4);

  EXPECT_EQ(PlayerPrefsManager::UnlockedActivityPref(), kLevel + 1);
  EXPECT_EQ(PlayerPrefsManager::ActivityPref(), kLevel);
  const auto events = analyticsEvents();
  EXPECT_TRUE(analyticsHas("GamePlay6"));
  EXPECT_EQ(events.back(), "ActivityComplete6");
  EXPECT_EQ(log.errorCount(), 0) << errors();
}

TEST_F(SkateRamp, TheOwnerCatchesAPlayerWhoWaitsOnHisPathAndTheLevelIsLost) {
  ASSERT_NO_FATAL_FAILURE(startLevel(kLevel));
  ASSERT_NO_FATAL_FAILURE(throughTheStart(true, 25));
  // Straight to the back door, where the owner comes out to the yard.
  ASSERT_TRUE(walkTo(glm::vec3(-8, 0, 16.5f), {.reach = 0.5f, .limit = 60, .until = [&] { return seen(); }}));
  ASSERT_TRUE(runUntil([&] { return shows("/PanelCanvas/LosePanel"); }, 60)) << "caught and lost";
  EXPECT_EQ(analyticsEvents().back(), "Levelfailed6");
  EXPECT_EQ(GameManager::instance->triggerCount, 0);
  ASSERT_TRUE(runUntil([] { return tp::Time::timeScale() == 0; }, 2));
  EXPECT_EQ(PlayerPrefsManager::ActivityPref(), kLevel);
  EXPECT_EQ(PlayerPrefsManager::UnlockedActivityPref(), kLevel);
  EXPECT_EQ(log.errorCount(), 0) << errors();
}

}  // namespace
}  // namespace levels
