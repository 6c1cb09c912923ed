// SPDX-License-Identifier: MIT
// The plant level (index 8) played from a fresh store through the player's
// inputs: the worms and the dead leaves dragged away, the can filled, the
// plant watered by holding the button, carried to the sunny window; and the
// same level lost to the owner who patrols the backyard.
#include "flow/player_prefs_manager.h"
#include "levels/level_walker.h"
#include "minigames/brushing_teeth.h"
#include "platform/core/time.h"
#include "platform/render/mesh_renderer.h"

namespace levels {
namespace {

constexpr int kLevel = 8;
const std::string L = "/Activities/Level9";

class PlantLevel : public LevelWalker {
 protected:
  /// Drags the game's tool over the pieces still lying under `container`,
  /// again over any it missed, as a player would.
  void clearPieces(const std::string& container, const std::string& tool) {
    ASSERT_TRUE(runUntil([&] { return shows(container); }, 1));
    for (int pass = 0; pass < 3; ++pass) {
      std::vector<glm::vec2> path;
      for (const tp::Node* child : object(container).node().children())
        if (child->gameObject().compareTag("front") && child->gameObject().activeSelf()) path.push_back(screenOf(child->position()));
      if (path.empty() || !shows(container)) return;
      drag(screenOf(container + "/Holder/" + tool), path, 12, 20);
      run(1.5);
    }
  }
};

TEST_F(PlantLevel, TendingThePlantAndPuttingItInTheSunWinsTheLevel) {
  startLevel(kLevel);
  throughTheStart(false, 31);

  // The worms: a trowel dragged over the planter. The kid sets off while the
  // owner is on the far side of the yard; between the hedges he cannot see the bed.
  ASSERT_TRUE(waitForOwnerHeadingTo(3)) << where();
  doMarkedStep(L + "/BedZoneWorms", "Dig out the worms");
  EXPECT_FALSE(shows("/HUD/Controls")) << "the joystick hides while the mini-game runs";
  clearPieces(L + "/WormGame", "Trowel");
  ASSERT_TRUE(runUntil([&] { return !shows(L + "/WormGame"); }, 3)) << "worms left: " << GameManager::instance->triggerCount;
  EXPECT_EQ(GameManager::instance->triggerCount, 6);
  EXPECT_TRUE(shows("/HUD/Controls"));
  EXPECT_TRUE(log.contains("Worm")) << "hovering a worm names it";

  // The dead leaves: the shears over the soil.
  doMarkedStep(L + "/BedZoneLeaves", "Clear the dead leaves");
  clearPieces(L + "/LeafGame", "Shears");
  ASSERT_TRUE(runUntil([&] { return !shows(L + "/LeafGame"); }, 3)) << "leaves left: " << GameManager::instance->triggerCount;
  EXPECT_EQ(GameManager::instance->triggerCount, 14);

  // Water from the garden tap by the house, while the owner walks up the far side.
  ASSERT_TRUE(waitForOwnerHeadingTo(1)) << where();
  doMarkedStep(L + "/TapZone", "Fill the watering can");
  EXPECT_FALSE(shows(L + "/Garden/CanAtTap"));

  // Watering: straight back to the bed behind the hedges, the button held until the bar is full.
  doMarkedStep(L + "/BedZoneWater", "Water the plant");
  auto& texture = *object(L + "/Plant/Body").getComponent<tp::MeshRenderer>();
  const auto wilted = texture.material()->texture();
  tp::Input::setPointer(screenOf(L + "/GameCanvas/WaterUI/HoldToWater"));
  tp::Input::pressPointer(0);
  run(2);
  EXPECT_TRUE(shows(L + "/WaterGame/WateringCan/Stream")) << "the can pours while the button is held";
  ASSERT_TRUE(runUntil([&] { return !shows(L + "/GameCanvas/WaterUI"); }, 6)) << "the bar never filled";
  tp::Input::releasePointer(0);
  run(1);
  EXPECT_NE(texture.material()->texture(), wilted) << "the leaves turn fresh";

  // The middle cutscene, then the plant is carried to the window.
  ASSERT_TRUE(runUntil([&] { return shows("/CutsceneCanvas"); }, 3));
  ASSERT_TRUE(runUntil([&] { return shows(L + "/BedZonePick"); }, 9));
  EXPECT_TRUE(owner()) << "the owner is back after the cutscene";
  doMarkedStep(L + "/BedZonePick", "Pick up the plant");
  EXPECT_FALSE(shows(L + "/Plant"));
  ASSERT_TRUE(waitForOwnerHeadingTo(2)) << where();
  doMarkedStep(L + "/WindowZone", "Put the plant in the sun");
  EXPECT_LT(glm::distance(object(L + "/Plant").node().position(), object(L + "/Garden/WindowSpot").node().position()), 0.01f);

  // The end cutscene plays out before the win.
  ASSERT_TRUE(runUntil([&] { return shows("/CutsceneCanvas"); }, 2));
  run(5);
  EXPECT_FALSE(shows("/PanelCanvas/WinPanel")) << "the win waits for the end cutscene";
  ASSERT_TRUE(runUntil([&] { return shows("/PanelCanvas/WinPanel"); }, 6));
  EXPECT_EQ(lastEvent(), "ActivityComplete8");
  EXPECT_EQ(PlayerPrefsManager::ActivityPref(), 8);
  EXPECT_EQ(PlayerPrefsManager::UnlockedActivityPref(), 9) << "the last level unlocks";
  EXPECT_EQ(PlayerPrefsManager::CashPref(), 2000);
  EXPECT_EQ(log.errorCount(), 0) << errors();
}

TEST_F(PlantLevel, WalkingIntoTheOwnersWayInTheBackyardLosesTheLevel) {
  startLevel(kLevel);
  throughTheStart(false, 31);
  walkIntoTheOwner(60);
  ASSERT_TRUE(runUntil([&] { return shows("/PanelCanvas/LosePanel"); }, 12)) << "the owner never caught the player";
  EXPECT_EQ(lastEvent(), "Levelfailed8");
  EXPECT_EQ(PlayerPrefsManager::ActivityPref(), 8);
  EXPECT_EQ(PlayerPrefsManager::UnlockedActivityPref(), 8);
  EXPECT_EQ(log.errorCount(), 0) << errors();
}

}  // namespace
}  // namespace levels
