// SPDX-License-Identifier: MIT
// The doors of the shipped gameplay scene: each opens the way its kind does
// for the player standing at it, and an opened doorway lets the player in.
#include <cmath>
#include <functional>

#include "e2e_fixture.h"
#include "flow/level_facts.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/physics_system.h"
#include "platform/store/player_prefs.h"

namespace e2e {
namespace {

struct ShippedDoor {
  const char* name;
  glm::vec3 stand;       // where the player waits at the door
  const char* button;    // the button to press there, or null for an automatic door
  const char* leaf;      // the door leaf
  float openYaw;         // its turn once open
  glm::vec3 beyond;      // a spot through the doorway, or the stand itself when there is none
};
void PrintTo(const ShippedDoor& d, std::ostream* os) { *os << d.name; }

class ShippedDoors : public ShippedGame, public ::testing::WithParamInterface<ShippedDoor> {
 protected:
  tp::CharacterController& player() { return *object("/Player").getComponent<tp::CharacterController>(); }
  void placePlayer(glm::vec3 at) {
    object("/Player").node().setPosition(at);
    tp::PhysicsSystem::get().sync(player());
  }
  /// Walks the player straight to `to` at 2 m/s; false when it got stuck.
  bool walkTo(glm::vec3 to) {
    for (int i = 0; i < 10 * 60; ++i) {
      glm::vec3 step = to - object("/Player").node().position();
      step.y = 0;
      if (glm::length(step) < 0.05f) return true;
      const float reach = 2.0f * static_cast<float>(kFrame);
      if (glm::length(step) > reach) step = glm::normalize(step) * reach;
      player().move(step + glm::vec3(0, -0.01f, 0));
      frame();
    }
    return false;
  }
  /// Into level 1 as a player gets there: the cutscene skipped and the task
  /// panel closed; the owner is sent away so that only the doors matter.
  void enterLevel() {
    tp::PlayerPrefs::SetInt("Activity", 0);
    ASSERT_TRUE(tp::SceneManager::loadSceneNow(kGamePlayScene));
    frame();
    auto active = [&](const char* path) { return find(path) && find(path)->activeInHierarchy(); };
    ASSERT_TRUE(runUntil([&] { return active("/CutsceneCanvas"); }, 2));
    run(1);
    ASSERT_TRUE(click("/CutsceneCanvas/SkipButton"));
    ASSERT_TRUE(runUntil([&] { return active("/PanelCanvas/TaskPanel/CrossButton"); }, 12));
    ASSERT_TRUE(click("/PanelCanvas/TaskPanel/CrossButton"));
    object("/Drevvy").setActive(false);
  }
  /// The leaf's turn about the vertical, in (-180, 180] degrees.
  float yaw(const std::string& leaf) {
    return std::remainder(object(leaf).node().localEulerAngles().y, 360.0f);
  }
};

TEST_P(ShippedDoors, OpensForThePlayerAtItAndLetsThemThrough) {
  const ShippedDoor d = GetParam();
  enterLevel();
  EXPECT_NEAR(yaw(d.leaf), 0, 0.5f) << "shut at the start";
  placePlayer(d.stand);
  run(0.5);
  if (d.button) {
    EXPECT_NEAR(yaw(d.leaf), 0, 0.5f) << "shut until the player presses";
    ASSERT_TRUE(object(d.button).activeSelf()) << "the button is offered at the door";
    ASSERT_TRUE(click(d.button));
  }
  run(1.6);
  EXPECT_NEAR(yaw(d.leaf), d.openYaw, 0.5f);
  EXPECT_TRUE(walkTo(d.beyond)) << "the open doorway lets the player (1.5 times as tall in this level) through; stuck at "
                                << object("/Player").node().position().x << ", "
                                << object("/Player").node().position().y << ", "
                                << object("/Player").node().position().z;
  EXPECT_EQ(log.errorCount(), 0) << errors();
}

INSTANTIATE_TEST_SUITE_P(
    Doors, ShippedDoors,
    ::testing::Values(
        ShippedDoor{"FrontDoor", {0, 0, -4}, "/HUD/Controls/DoorButton", "/House/HouseDoors/FrontDoor/Leaf", 90,
                    {0, 0, 1}},
        ShippedDoor{"BackDoorFromTheKitchen", {-8, 0, 12.8f}, "/HUD/Controls/ActionButton",
                    "/House/HouseDoors/BackDoor/Leaf", 90, {-8, 0, 16}},
        ShippedDoor{"BackDoorFromTheYard", {-8, 0, 15.4f}, "/HUD/Controls/ActionButton",
                    "/House/HouseDoors/BackDoor/Leaf", 90, {-8, 0, 12}},
        ShippedDoor{"Fridge", {-10.8f, 0, 11.6f}, "/HUD/Controls/ActionButton", "/House/HouseDoors/FridgeDoor/Leaf", 90,
                    {-10.8f, 0, 11.6f}},
        ShippedDoor{"ShedFromOutside", {13, 0, 23}, "/HUD/Controls/DoorButton", "/House/HouseDoors/ShedDoor/Leaf", 90,
                    {13, 0, 27}},
        ShippedDoor{"ShedFromInside", {13, 0, 25.9f}, "/HUD/Controls/DoorButton", "/House/HouseDoors/ShedDoor/Leaf", -90,
                    {13, 0, 22}},
        ShippedDoor{"Garage", {9, 0, -3.5f}, nullptr, "/House/HouseDoors/GarageDoor/Leaf", 90, {9, 0, 1.5f}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShippedDoors, TheShutFrontDoorKeepsThePlayerOut) {
  enterLevel();
  EXPECT_FALSE(walkTo({0, 0, 1}));
  EXPECT_LT(object("/Player").node().position().z, -2.3f);
}

}  // namespace
}  // namespace e2e
