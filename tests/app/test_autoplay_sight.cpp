// SPDX-License-Identifier: MIT
// Where the autoplay bot believes the owner can see the player: a wedge round
// his facing, cut by walls, and a ring round him whatever his facing.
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

}  // namespace
