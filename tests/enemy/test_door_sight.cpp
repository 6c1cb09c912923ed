// SPDX-License-Identifier: MIT
// The enemy's sight rays and a door between it and the player.
#include <gtest/gtest.h>

#include "enemy/door_fixture.h"
#include "enemy/enemy_scene.h"

namespace enemytest {
namespace {

using S = EnemySightNew::states;

class DoorInSight : public EnemyTest, public ::testing::WithParamInterface<bool> {};

/// The enemy at the origin facing +z, the player 5 m ahead, a door across the way at z = 2.5.
TEST_P(DoorInSight, AShutDoorHidesThePlayerAndAnOpenOneShowsThem) {
  const bool open = GetParam();
  start([](tp::Json& scene) { add(scene, doortest::door("Door", 0, 2.5f)); }, 0.4f);
  EnemySightNew& e = release();
  if (open) component<tp::Animator>("Door/Leaf").play("DoorMain");
  run(1.2);
  e.node().setPositionAndRotation(glm::vec3(0), glm::quat(1, 0, 0, 0));
  e.state = S::PATROL;
  placePlayer({0, 0, 5});
  e.fixedUpdate();
  EXPECT_EQ(e.state, open ? S::CHASE : S::PATROL);
}

INSTANTIATE_TEST_SUITE_P(Door, DoorInSight, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Open" : "Shut"; });

}  // namespace
}  // namespace enemytest
