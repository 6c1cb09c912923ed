// SPDX-License-Identifier: MIT
// Level 2, the homework, played from a fresh store at that level: in by the
// front door, the three torn pages found round the study while the owner is
// away, the camera down to the desk, the tear taped by a drag, out to the
// pavement and the class; and the same level lost to the owner.
#include <algorithm>
#include <string>

#include "enemy/enemy_sight_new.h"
#include "flow/game_manager.h"
#include "flow/player_prefs_manager.h"
#include "levels/level_walker.h"
#include "minigames/drag_ray_cast.h"
#include "platform/store/player_prefs.h"
#include "platform/ui/text.h"

namespace levels {
namespace {

/// A step inside the front doorway, clear of the open leaf.
constexpr glm::vec3 kInsideTheDoor{-0.1f, 0, -0.6f};

class Homework : public LevelWalker {
 protected:
  static constexpr glm::vec3 kHideAt{-1.2f, 0, 0.4f};
  /// The owner has left the study for the kitchen and the living room.
  bool ownerAway() {
    const int heading = EnemySightNew::inst->wayPointInd;
    const glm::vec3 at = EnemySightNew::inst->node().position();
    return (heading == 3 && at.x < -4.5f) || heading == 0 || (heading == 1 && at.z < 7.5f);
  }
  /// Waits for the owner to be away (hidden in the hall, out of the line of
  /// the study door), walks to the marker and presses the action button there.
  void pressAtMarker(const std::string& label, const std::string& action) {
    ASSERT_EQ(markerLabel(), label);
    if (!ownerAway()) {
      ASSERT_TRUE(walkTo(kHideAt, {.reach = 0.4f, .limit = 25})) << "could not get back to the hall";
      ASSERT_TRUE(runUntil([&] { return ownerAway(); }, 45)) << "the owner never left the study";
    }
    ASSERT_TRUE(walkTo(markedSpot(), {.reach = 0.3f, .limit = 25})) << "stuck on the way to " << label;
    ASSERT_TRUE(shows("/HUD/Controls/ActionButton")) << "no button at " << label;
    EXPECT_EQ(actionLabel(), action);
    ASSERT_TRUE(click("/HUD/Controls/ActionButton"));
    frame();
  }
};

TEST_F(Homework, TheThreePagesTheDeskAndTheTapeGameThenOutToClassWinTheLevel) {
  startLevel(1);
  throughTheStart(true, 12);
  ASSERT_EQ(markerLabel(), "Front door");
  ASSERT_TRUE(walkTo(markedSpot(), {.reach = 0.5f, .limit = 25, .until = [&] { return markerLabel() == "Page 1"; }})) << "stuck on the way in";
  ASSERT_TRUE(runUntil([&] { return shows("/Activities/Level2/PagesCanvas/HintText"); }, 3)) << "the hint shows after 2 s";

  for (int n = 1; n <= 3; ++n) {
    const std::string page = std::to_string(n);
    pressAtMarker("Page " + page, "Pick up page " + page);
    EXPECT_TRUE(shows("/Activities/Level2/PagesCanvas/PageIcon" + page));
    EXPECT_FALSE(shows("/Activities/Level2/Props/Page" + page));
  }
  pressAtMarker("Desk", "Tape the homework");
  EXPECT_TRUE(shows("/Activities/Level2/DeskCamera")) << "the camera eases to the desk";
  ASSERT_TRUE(runUntil([&] { return shows("/Activities/Level2/DeskSheet/TapeGame"); }, 2));
  EXPECT_EQ(marker(), nullptr);

  auto& tape = *object("/Activities/Level2/DeskSheet/TapeGame/Holder/TapeRoll").getComponent<DragRayCast>();
  const glm::vec3 rest = object("/Activities/Level2/DeskSheet/TapeGame/TapeRest").node().position();
  for (int pass = 0; pass < 4 && !shows("/Activities/Level2/TapeCanvas/TapeDone"); ++pass) {
    drag(rest, {rest + glm::vec3(0.62f, 0, 0)}, 150);
    run(1.2);
  }
  ASSERT_TRUE(shows("/Activities/Level2/TapeCanvas/TapeDone")) << tape.current << " bits of the tear taped";
  ASSERT_TRUE(click("/Activities/Level2/TapeCanvas/TapeDone"));
  frame();
  EXPECT_FALSE(shows("/Activities/Level2/DeskCamera"));
  EXPECT_TRUE(shows("/HUD/Controls"));

  ASSERT_EQ(markerLabel(), "Way out");
  // The open front door swings into the hall: go round its leaf, on the hinge's far side.
  ASSERT_TRUE(walkTo(kInsideTheDoor, {.reach = 0.3f, .limit = 25})) << "stuck in the hall";
  ASSERT_TRUE(walkTo(markedSpot(), {.reach = 0.5f, .limit = 25, .until = [&] { return shows("/CutsceneCanvas"); }})) << "stuck on the way out";
  ASSERT_TRUE(runUntil([&] { return shows("/CutsceneCanvas"); }, 1));
  ASSERT_TRUE(runUntil([&] { return shows("/PanelCanvas/WinPanel"); }, 12)) << errors();

  EXPECT_EQ(PlayerPrefsManager::UnlockedActivityPref(), 2);
  const auto events = analyticsEvents();
  EXPECT_NE(std::find(events.begin(), events.end(), "GamePlay1"), events.end());
  EXPECT_EQ(events.back(), "ActivityComplete1");
  EXPECT_EQ(errors(), "");
}

TEST_F(Homework, WalkingUpToTheOwnerGetsTheKidCaughtAndTheLevelLost) {
  startLevel(1);
  throughTheStart(true, 12);
  ASSERT_TRUE(walkTo(markedSpot(), {.reach = 0.5f, .limit = 25, .until = [&] { return markerLabel() == "Page 1"; }}));
  // Straight at the owner wherever he walks, until he has caught the kid.
  ASSERT_TRUE(walkIntoTheOwner(75)) << where() << errors();
  EXPECT_FALSE(shows("/Player")) << "the owner has taken the kid";
  EXPECT_EQ(PlayerPrefsManager::UnlockedActivityPref(), 1);
  EXPECT_EQ(analyticsEvents().back(), "Levelfailed1");
}

}  // namespace
}  // namespace levels
