// SPDX-License-Identifier: MIT
// The skull level (index 9, the last) played from a fresh store through the
// player's inputs: the disguise from the coat rack, the boxes scanned for the
// skull, the owner's dog healed on the way upstairs (tools dragged onto the
// wound, the sore spots tapped), the skull pushed into the attic while the
// owner is knocked out; and the same level lost to the owner.
#include "flow/player_prefs_manager.h"
#include "levels/level_walker.h"
#include "minigames/healing_controller.h"
#include "platform/anim/animator.h"
#include "platform/ui/image.h"

namespace levels {
namespace {

constexpr int kLevel = 9;
const std::string L = "/Activities/Level10";

class SkullLevel : public LevelWalker {
 protected:
  /// Waits until the owner is at least `distance` from `place` and from the
  /// player, and moving away from `place`.
  bool waitForOwnerAway(glm::vec3 place, float distance, double limit = 60) {
    glm::vec3 last = owner() ? owner()->node().position() : glm::vec3(0);
    return runUntil([&] {
      if (!owner()) return true;
      const glm::vec3 now = owner()->node().position();
      const bool away = glm::distance(now, place) > distance && glm::distance(now, playerAt()) > distance &&
                        glm::distance(now, place) > glm::distance(last, place);
      last = now;
      return away;
    }, limit);
  }
};

TEST_F(SkullLevel, DisguisedFindingTheSkullHealingTheDogAndHidingItInTheAtticWinsTheLastLevel) {
  startLevel(kLevel);
  throughTheStart(false, 31);

  // The disguise from the coat rack in the garage.
  doMarkedStep(L + "/CoatRackZone", "Put on the disguise");
  ASSERT_TRUE(runUntil([&] { return shows(L + "/BoxZone"); }, 3));
  EXPECT_EQ(PlayerPrefsManager::ManPref(), 1) << "the disguise is the outfit the game remembers " << errors();

  // The boxes in the study, scanned one by one; the second holds the skull.
  ASSERT_TRUE(waitForOwnerAway(glm::vec3(0, 0, 10), 9)) << where();
  doMarkedStep(L + "/BoxZone", "Search the boxes");
  const std::string sign = L + "/ScanGame/ScanSign/";
  tap(screenOf(sign + "ScanBox1"));
  EXPECT_TRUE(shows(L + "/Props/XRay1")) << "a tap on the world-space sign scans the first box";
  EXPECT_FALSE(shows(L + "/Props/Box1"));
  run(0.5);
  tap(screenOf(sign + "ScanBox2"));
  ASSERT_TRUE(runUntil([&] { return shows("/CutsceneCanvas"); }, 3)) << "finding the skull plays its cutscene";
  ASSERT_TRUE(runUntil([&] { return shows(L + "/DogZone"); }, 9));
  EXPECT_TRUE(owner()) << "the owner is back after the cutscene";

  // Upstairs the dog: the cotton held on the wound until the bar is full, the ointment, then the three sore spots.
  doMarkedStep(L + "/DogZone", "Help the dog");
  const std::string ui = L + "/GameCanvas/HealUI";
  ASSERT_TRUE(runUntil([&] { return shows(ui); }, 1));
  auto& bar = *object(ui + "/BarPanel/Health").getComponent<tp::Image>();
  drag(screenOf(ui + "/Btn1"), {screenOf(ui + "/Wound")}, 15, 1);
  EXPECT_GT(bar.fillAmount(), 0.0f) << "the bar fills while the cotton rests on the wound";
  drag(screenOf(ui + "/Btn1"), {screenOf(ui + "/Wound")}, 1, 9 * 60);
  EXPECT_GT(bar.fillAmount(), healingController::kFullAbove);
  run(2);
  drag(screenOf(ui + "/Btn2"), {screenOf(ui + "/Wound")}, 15, 20);
  for (const char* spot : {"cube1", "cube2", "cube3"}) {
    tap(screenOf(L + "/HealGame/" + std::string(spot)));
    run(1.5);
  }
  EXPECT_EQ(GameManager::instance->triggerCount, 3);
  for (int i = 1; i <= 3; ++i) EXPECT_TRUE(shows(L + "/Props/Dog/Bandage" + std::to_string(i)));
  ASSERT_TRUE(runUntil([&] { return !shows(L + "/HealGame"); }, 3));

  // Up the stairs to the attic hatch; the owner comes after the noise and falls.
  doMarkedStep(L + "/HatchZone", "Push the skull into the attic");
  EXPECT_TRUE(shows(L + "/Props/AtticSkull"));
  EXPECT_TRUE(object("/Drevvy").getComponent<tp::Animator>()->getBool("Die")) << "the owner is knocked out";
  ASSERT_TRUE(runUntil([&] { return shows("/CutsceneCanvas"); }, 3));
  ASSERT_TRUE(runUntil([&] { return shows(L + "/Actors/OwnerFall"); }, 1));
  run(5);
  EXPECT_FALSE(object(L + "/Actors/OwnerFall").getComponent<tp::Animator>()->enabled()) << "the owner goes limp";
  ASSERT_TRUE(runUntil([&] { return shows("/PanelCanvas/WinPanel"); }, 8));
  EXPECT_EQ(lastEvent(), "ActivityComplete9");
  EXPECT_EQ(PlayerPrefsManager::UnlockedActivityPref(), 9);
  EXPECT_GE(PlayerPrefsManager::ActivityPref(), 0);
  EXPECT_LE(PlayerPrefsManager::ActivityPref(), 8) << "after the last level the game goes on at a random earlier one";
  EXPECT_EQ(log.errorCount(), 0) << errors();
}

TEST_F(SkullLevel, RunningIntoTheOwnerLosesTheLevel) {
  startLevel(kLevel);
  throughTheStart(false, 31);
  walkIntoTheOwner(60);
  ASSERT_TRUE(runUntil([&] { return shows("/PanelCanvas/LosePanel"); }, 12)) << "the owner never caught the player";
  EXPECT_EQ(lastEvent(), "Levelfailed9");
  EXPECT_EQ(PlayerPrefsManager::ActivityPref(), 9);
  EXPECT_EQ(PlayerPrefsManager::UnlockedActivityPref(), 9);
  EXPECT_EQ(log.errorCount(), 0) << errors();
}

}  // namespace
}  // namespace levels
