// SPDX-License-Identifier: MIT
// Level 1, the school bag, played from a fresh store: in by the front door,
// the bag from the sofa while the owner is away, the zip shut by a drag, and
// out to the pavement; and the same level lost to the owner.
#include <algorithm>
#include <string>

#include "enemy/enemy_sight_new.h"
#include "flow/game_manager.h"
#include "flow/player_prefs_manager.h"
#include "levels/level_walker.h"
#include "minigames/drag_ray_cast.h"
#include "platform/core/time.h"
#include "platform/ui/text.h"

namespace levels {
namespace {

/// A step inside the front doorway, clear of the open leaf.
constexpr glm::vec3 kInsideTheDoor{-0.1f, 0, -0.6f};

class SchoolBag : public LevelWalker {
 protected:
  /// The owner has left the living room for the kitchen and the study.
  bool ownerAway() {
    const int heading = EnemySightNew::inst->wayPointInd;
    return (heading == 4 && EnemySightNew::inst->node().position().z > 6.5f) || heading == 5 || heading == 0;
  }
};

TEST_F(SchoolBag, ANewPlayerFollowsTheMarkersTakesAndZipsTheBagAndGetsOutToWin) {
  startLevel(0);
  throughTheStart(true, 12);
  EXPECT_TRUE(shows("/Activities/Level1/Footprints")) << "the footprints show the way in";
  ASSERT_EQ(markerLabel(), "Front door");

  // In through the front door: the hall hands the marker over to the bag.
  ASSERT_TRUE(walkTo(markedSpot(), {.reach = 0.5f, .limit = 25, .until = [&] { return markerLabel() == "School bag"; }})) << "stuck on the way in";
  ASSERT_TRUE(runUntil([&] { return markerLabel() == "School bag"; }, 1));

  // Wait in the hall for the owner to leave the living room, then to the sofa.
  ASSERT_TRUE(runUntil([&] { return ownerAway(); }, 40)) << "the owner never left the living room";
  ASSERT_TRUE(walkTo(markedSpot(), {.reach = 0.3f, .limit = 25}));
  ASSERT_TRUE(shows("/HUD/Controls/ActionButton"));
  EXPECT_EQ(actionLabel(), "Take the bag");
  ASSERT_TRUE(click("/HUD/Controls/ActionButton"));

  // The zip: drag the pull along the teeth until the done button shows.
  ASSERT_TRUE(runUntil([&] { return shows("/Activities/Level1/ZipStage/ZipCamera"); }, 1));
  EXPECT_EQ(marker(), nullptr);
  EXPECT_FALSE(shows("/HUD/Controls")) << "the joystick is off while zipping";
  auto& zip = *object("/Activities/Level1/ZipStage/Holder/ZipPull").getComponent<DragRayCast>();
  const glm::vec3 rest = object("/Activities/Level1/ZipStage/PullRest").node().position();
  for (int pass = 0; pass < 4 && !shows("/Activities/Level1/ZipCanvas/ZipDone"); ++pass) {
    drag(rest, {rest + glm::vec3(0.9f, 0, 0)}, 150);
    run(1.2);
  }
  ASSERT_TRUE(shows("/Activities/Level1/ZipCanvas/ZipDone")) << zip.current << " teeth shut";
  EXPECT_GT(zip.current, DragRayCast::kDoneAbove);
  ASSERT_TRUE(click("/Activities/Level1/ZipCanvas/ZipDone"));
  frame();
  EXPECT_FALSE(shows("/Activities/Level1/ZipStage"));
  EXPECT_TRUE(shows("/HUD/Controls"));
  EXPECT_FALSE(shows("/Activities/Level1/Props/Bag")) << "the bag left the sofa";

  // Out through the open front door to the pavement: the end cutscene, then the win.
  ASSERT_EQ(markerLabel(), "Way out");
  // The open front door swings into the hall: go round its leaf, on the hinge's far side.
  ASSERT_TRUE(walkTo(kInsideTheDoor, {.reach = 0.3f, .limit = 25})) << "stuck in the hall";
  ASSERT_TRUE(walkTo(markedSpot(), {.reach = 0.5f, .limit = 25, .until = [&] { return shows("/CutsceneCanvas"); }})) << "stuck on the way out";
  ASSERT_TRUE(runUntil([&] { return shows("/CutsceneCanvas"); }, 1));
  EXPECT_FALSE(shows("/PanelCanvas/WinPanel")) << "the win waits for the school cutscene";
  ASSERT_TRUE(runUntil([&] { return shows("/PanelCanvas/WinPanel"); }, 12)) << errors();
  EXPECT_FALSE(shows("/CutsceneCanvas"));

  EXPECT_EQ(PlayerPrefsManager::UnlockedActivityPref(), 1);
  EXPECT_EQ(PlayerPrefsManager::ActivityPref(), 0);
  const auto events = analyticsEvents();
  EXPECT_TRUE(analyticsHas("GamePlay0"));
  EXPECT_EQ(events.back(), "ActivityComplete0");
  EXPECT_FALSE(analyticsHas("Levelfailed0"));
  EXPECT_EQ(errors(), "");
}

TEST_F(SchoolBag, WalkingUpToTheOwnerGetsTheKidCaughtAndTheLevelLost) {
  startLevel(0);
  throughTheStart(true, 12);
  ASSERT_TRUE(walkTo(markedSpot(), {.reach = 0.5f, .limit = 25, .until = [&] { return markerLabel() == "School bag"; }}));
  // Straight at the owner wherever he walks, until he has caught the kid.
  ASSERT_TRUE(walkIntoTheOwner(75)) << where() << errors();
  EXPECT_FALSE(shows("/Player")) << "the owner has taken the kid";
  EXPECT_FALSE(shows("/PanelCanvas/WinPanel"));
  EXPECT_EQ(PlayerPrefsManager::UnlockedActivityPref(), 0);
  EXPECT_EQ(analyticsEvents().back(), "Levelfailed0");
}

}  // namespace
}  // namespace levels
