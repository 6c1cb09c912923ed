// SPDX-License-Identifier: MIT
// A door's leaf is a kinematic body that follows its animation: shut, it
// stops a sight ray and a walking capsule; open, it lets both through.
#include <gtest/gtest.h>

#include <functional>

#include "enemy/door_fixture.h"
#include "interaction/action_button_zone.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/physics.h"

namespace doortest {
namespace {

constexpr float kDoorX = 20;

/// A door kind: its zone component and how the player opens it.
struct DoorKind {
  // It doubles as the test case's name, so it may hold only letters, digits and underscores.
  const char* name;
  const char* component;
  // It may be empty, as it is for the Speed test at the end. Calling an empty std::function
  // throws, so a test that uses it needs a table in which every row fills it in.
  std::function<void(DoorTest&)> open;
};
// GoogleTest finds this by argument lookup and prints the kind's name in its messages; without it
// the struct would appear as raw bytes.
void PrintTo(const DoorKind& kind, std::ostream* os) { *os << kind.name; }

class DoorCollider : public DoorTest, public ::testing::WithParamInterface<DoorKind> {
 protected:
  void SetUp() override {
    // All kinds share this scene. OtherSide is there for NewDoorController, which stops without a
    // partner, and it names itself as its own partner so that its field is set too.
    startWith(door("Door", kDoorX) + "," + zone("DoorZone", GetParam().component, kDoorX) + "," +
              R"({"name": "Walker", "position": [20.3, 0, -2.5], "components": [
                   {"type": "CharacterController", "center": [0, 0.9, 0], "radius": 0.35, "height": 1.8}]},
                 {"id": "otherSide", "name": "OtherSide", "position": [20, 1, 6], "components": [
                   {"type": "NewDoorController", "DoorAnimator": "DoorLeaf", "door": "DoorOutside", "newDoorController": "otherSide"}]},
                 {"name": "Racer", "tag": "Speed", "components": [{"type": "BoxCollider"}]})");
    run(0.1);
  }

  /// What a ray through the doorway (clear of the walker), at eye height, meets first.
  std::string rayMeets() {
    // The ray runs at x = 20.8 from z = -3 to z = 3 and so crosses the doorway at z = 0. The
    // walker stands at x = 20.3 with a radius of 0.35 and reaches 20.65, just clear of it.
    auto hit = tp::Physics::raycast(glm::vec3(kDoorX + 0.8f, 1.5f, -3), glm::vec3(0, 0, 1), 6);
    return hit ? hit->gameObject->name() : "nothing";
  }
  /// Walks the capsule 5 m through the doorway; how far past the door it got.
  float walkThrough() {
    auto& walker = component<tp::CharacterController>("Walker");
    // Fifty steps of 0.1 m are 5 m, from z = -2.5 to 2.5 if nothing is in the way, hence the limit
    // of 2.4 for an open door. No frame runs in between, so the leaf stands still during the walk.
    for (int i = 0; i < 50; ++i) walker.move(glm::vec3(0, 0, 0.1f));
    return walker.node().position().z;
  }
};

TEST_P(DoorCollider, AShutDoorStopsARayAndAPerson) {
  EXPECT_EQ(rayMeets(), "Leaf");
  EXPECT_LT(walkThrough(), -0.3f);
}

TEST_P(DoorCollider, AnOpenedDoorLetsARayAndAPersonThrough) {
  GetParam().open(*this);
  run(1.5);
  EXPECT_EQ(rayMeets(), "nothing");
  EXPECT_GT(walkThrough(), 2.4f);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, DoorCollider,
    ::testing::Values(
        DoorKind{"HouseDoorController", R"({"type": "HouseDoorController", "DoorAnimator": "DoorLeaf"})",
                 [](DoorTest& t) {
                   t.enterAs("DoorZone", "Hero");
                   t.pressDoor();
                 }},
        DoorKind{"DoorOpenClose", R"({"type": "DoorOpenClose", "door": "DoorLeaf"}, {"type": "AudioSource", "playOnAwake": false})",
                 [](DoorTest& t) {
                   t.enterAs("DoorZone", "Hero");
                   t.pressAction();
                 }},
        DoorKind{"NewDoorController",
                 R"({"type": "NewDoorController", "DoorAnimator": "DoorLeaf", "door": "DoorInside", "newDoorController": "otherSide"})",
                 [](DoorTest& t) {
                   t.enterAs("DoorZone", "Hero");
                   t.pressDoor();
                 }},
        DoorKind{"doorHandler", R"({"type": "doorHandler", "anim": "DoorLeaf"})",
                 [](DoorTest& t) { t.enterAs("DoorZone", "Hero"); }}),
    [](const auto& info) { return std::string(info.param.name); });

class FrontDoorCollider : public DoorCollider {};

TEST_P(FrontDoorCollider, ASpeedObjectPassesTheShutLeafAndLeavingMakesItSolidAgain) {
  enterAs("DoorZone", "Racer");
  // After a single frame the leaf has hardly begun to swing, so the ray gets through because the
  // leaf is a trigger and not because the door is open.
  frame();
  EXPECT_EQ(rayMeets(), "nothing") << "the leaf is a trigger while the racer is in the zone";
  leaveAs("DoorZone", "Racer");
  // Leaving makes the leaf solid and starts the closing swing. The run lets it come to rest across
  // the doorway before the ray and the walker try it.
  run(1.5);
  EXPECT_EQ(rayMeets(), "Leaf");
  EXPECT_LT(walkThrough(), -0.3f);
}

INSTANTIATE_TEST_SUITE_P(Front, FrontDoorCollider,
                         ::testing::Values(DoorKind{"HouseDoorController",
                                                    R"({"type": "HouseDoorController", "DoorAnimator": "DoorLeaf"})", {}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace doortest
