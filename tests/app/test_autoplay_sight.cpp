// SPDX-License-Identifier: MIT
// Where the autoplay bot believes the owner can see the player: a wedge round
// his facing, cut by walls (though not where his side ray reaches the player
// through a doorway whose frame cuts the straight line), and a ring round him
// whatever his facing.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "app/autoplay/owner_sight.h"
#include "enemy/enemy_sight_new.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/physics/shape_colliders.h"

namespace {

struct Case {
  const char* what;
  glm::vec3 feet;
  bool seen;
};

class OwnerSightTest : public ::testing::TestWithParam<Case> {
 protected:
  OwnerSightTest() {
    // The owner at the origin facing +z; a wall across x in [4, 8] at z = 6.
    tp::GameObject& wall = tp::GameObject::create("Wall");
    wall.node().setPosition({6, 1, 6});
    wall.addComponent<tp::BoxCollider>().size = {4, 2, 0.3f};
    tp::GameObject& body = tp::GameObject::create("Owner");
    body.setActive(false);  // read only, never run
    owner = &body.addComponent<EnemySightNew>();
    owner->heightMultiplier = 1.5f;
    owner->sightDistance = 30;
    engine.step(0.02);  // the wall joins the physics world
  }
  tp::Engine engine;
  EnemySightNew* owner = nullptr;
};

TEST_P(OwnerSightTest, SeesInTheWedgeUnlessAWallIsBetweenAndNoticesWhoIsClose) {
  const Case& c = GetParam();
  EXPECT_EQ(tp::app::OwnerSight(*owner).sees(c.feet), c.seen) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Places, OwnerSightTest,
    ::testing::Values(Case{"straight ahead", {0, 0, 10}, true}, Case{"ahead and to the side", {-6, 0, 8}, true},
                      Case{"beside him, far", {10, 0, 0}, false}, Case{"behind him", {0, 0, -10}, false},
                      Case{"behind the wall", {6.5f, 0, 9}, false}, Case{"before the wall", {5.5f, 0, 5}, true},
                      Case{"beyond his sight distance", {0, 0, 40}, false},
                      Case{"close behind him", {0, 0, -2.5f}, true}, Case{"close beside him", {2.5f, 0, 0}, true}),
    [](const auto& info) { return std::to_string(info.index); });

TEST_F(OwnerSightTest, TurningHimTurnsTheWedge) {
  owner->node().setRotation(glm::angleAxis(glm::radians(180.0f), glm::vec3(0, 1, 0)));
  tp::app::OwnerSight sight(*owner);
  EXPECT_TRUE(sight.sees({0, 0, -10}));
  EXPECT_FALSE(sight.sees({0, 0, 10}));
}

// The owner at the origin facing +z, a wall across z = 3 with a 1 m doorway at
// x [2.5, 3.5]: his 45 degree ray leaves through it; the straight line to a
// player at 52 degrees meets the wall beside the doorway.
class DoorwaySightTest : public ::testing::TestWithParam<bool> {
 protected:
  DoorwaySightTest() {
    const bool doorway = GetParam();
    auto wall = [](const char* name, float x0, float x1) {
      tp::GameObject& w = tp::GameObject::create(name);
      w.node().setPosition({(x0 + x1) / 2, 1, 3});
      w.addComponent<tp::BoxCollider>().size = {x1 - x0, 2, 0.2f};
    };
    if (doorway) {
      wall("WallLeft", -6, 2.5f);
      wall("WallRight", 3.5f, 12);
    } else {
      wall("Wall", -6, 12);
    }
    tp::GameObject& body = tp::GameObject::create("Owner");
    body.setActive(false);
    owner = &body.addComponent<EnemySightNew>();
    owner->heightMultiplier = 0.8f;
    owner->sightDistance = 30;
    engine.step(0.02);
  }
  tp::Engine engine;
  EnemySightNew* owner = nullptr;
};

TEST_P(DoorwaySightTest, ASideRayThroughADoorwaySeesPastItsFrame) {
  const glm::vec3 player(8, 0, 6.25f);  // 52 degrees off his facing, 10 m away
  EXPECT_EQ(tp::app::OwnerSight(*owner).sees(player), GetParam()) << (GetParam() ? "through the doorway" : "behind a solid wall");
}

INSTANTIATE_TEST_SUITE_P(Walls, DoorwaySightTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? std::string("Doorway") : std::string("Solid"); });

}  // namespace
