// SPDX-License-Identifier: MIT
// Level 7, the skate ramp, played through the player's inputs: five ramp parts
// carried from round the yard, the shed, the garage and the kitchen to the
// lawn, the four first ones screwed together in a hold game, the ramp tried,
// the fifth placing winning the level; and the same level lost to the owner.
#include "flow/game_manager.h"
#include "flow/player_prefs_manager.h"
#include "levels/backyard_play.h"
#include "minigames/brushing_teeth.h"
#include "platform/core/time.h"

namespace levels {
namespace {

constexpr int kLevel = 6;
const char* const kParts[] = {"Pick up the plank", "Take the side panel", "Take the curved board",
                              "Take the second panel", "Take the steel edge"};

class SkateRamp : public BackyardLevel {
 protected:
  int placed() { return GameManager::instance->triggerCount; }
  /// Waits for the owner to turn back indoors (his route's point 0 lies in
  /// the kitchen), so that the yard is clear for a while.
  void waitTillTheOwnerGoesIn() { ASSERT_TRUE(waitForOwnerHeadingTo(0, 60)) << "the owner's route leaves the yard"; }
  /// Walks to the marker, checking that the owner never spots the player.
  void goToMarker() {
    ASSERT_TRUE(walkToMarker([&] { return seen(); })) << "the way to the marker is walkable";
    ASSERT_FALSE(seen()) << "spotted on the way, the player at " << playerAt().x << ", " << playerAt().z;
  }
  void fetchAndPlace(int part) {
    SCOPED_TRACE(kParts[part - 1]);
    waitTillTheOwnerGoesIn();
    goToMarker();
    pressAction(kParts[part - 1]);
    run(0.5);
    EXPECT_TRUE(shown("/Activities/Level7/Carried")) << "the kid carries the part";
    waitTillTheOwnerGoesIn();
    goToMarker();
    ASSERT_TRUE(runUntil([&] { return shown("/Activities/Level7/Ramp/Section" + std::to_string(part)); }, 1));
  }
};

TEST_F(SkateRamp, FivePartsCarriedToTheLawnScrewedTogetherAndTriedWinTheLevel) {
  startLevel(kLevel);
  intoTheLevel(false);
  EXPECT_EQ(textOf("/PanelCanvas/TaskPanel/TaskText"), "Build a skate ramp in the backyard and try it out.");

  for (int part = 1; part <= 4; ++part) {
    fetchAndPlace(part);
    ASSERT_TRUE(runUntil([&] { return placed() == part; }, 2)) << "placing " << part << " counts";
  }

  // The hold game: the bar fills only while the button is held.
  goToMarker();
  pressAction("Screw the ramp together");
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
  watchCutscene();
  EXPECT_EQ(placed(), 4);

  fetchAndPlace(5);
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
  startLevel(kLevel);
  intoTheLevel(true);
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
