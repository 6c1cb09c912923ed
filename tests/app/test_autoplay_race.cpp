// SPDX-License-Identifier: MIT
// How long the bot reckons a shark race has left: the seconds before the
// rival's box, swimming straight for its goal, touches the open finish line.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "app/autoplay/race_clock.h"
#include "enemy/final_trigger.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/physics/shape_colliders.h"
#include "presentation/move_helper.h"

namespace {

struct Race {
  const char* what;
  glm::vec3 goal;          // where the rival swims to
  bool lineOpen = true;    // no shark has crossed yet
  bool swimming = true;    // the rival's MoveHelper runs
  float expected = -1;     // seconds left, or below zero for no race
};

class RaceClock : public ::testing::TestWithParam<Race> {
 protected:
  RaceClock() {
    // The basement tank's layout: a 0.3 m line at x = 1.95 and the rival
    // turned side on (its 0.52 m long box along x, scaled 0.6) at x = 0.9.
    tp::GameObject& line = tp::GameObject::create("Drain");
    line.node().setPosition({1.95f, 0, 0});
    auto& box = line.addComponent<tp::BoxCollider>();
    box.setIsTrigger(true);
    box.size = {0.3f, 0.25f, 0.6f};
    finish = &line.addComponent<Finaltrigger>();
    goal = &tp::GameObject::create("Goal");
    tp::GameObject& shark = tp::GameObject::create("Rival");
    shark.setTag("shark");
    shark.node().setPosition({0.9f, 0, 0});
    shark.node().setRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    shark.node().setLocalScale(glm::vec3(0.6f));
    shark.addComponent<tp::BoxCollider>().size = {0.26f, 0.22f, 0.52f};
    swim = &shark.addComponent<MoveHelper>();
    swim->isMove = true;
    swim->moveObj = goal;
    swim->speed = 0.016f;
    rival = &shark;
  }
  tp::Engine engine;
  Finaltrigger* finish = nullptr;
  MoveHelper* swim = nullptr;
  tp::GameObject* goal = nullptr;
  tp::GameObject* rival = nullptr;
};

TEST_P(RaceClock, CountsTheRivalsSecondsToTheOpenLine) {
  const Race& r = GetParam();
  goal->node().setPosition(r.goal);
  finish->playerShark = !r.lineOpen;
  swim->setEnabled(r.swimming);
  const auto left = tp::app::raceSecondsLeft();
  if (r.expected < 0) {
    EXPECT_FALSE(left) << "no race runs";
    return;
  }
  ASSERT_TRUE(left);
  EXPECT_NEAR(*left, r.expected, 0.2);
  // It swims on, and the clock with it.
  for (int i = 0; i < 60; ++i) engine.step(1.0 / 60);
  ASSERT_TRUE(tp::app::raceSecondsLeft());
  EXPECT_NEAR(*tp::app::raceSecondsLeft(), r.expected - 1, 0.2);
}

// Touching at x = 1.95 - 0.15 - 0.156: 0.744 m at 0.016 m/s.
INSTANTIATE_TEST_SUITE_P(
    Table, RaceClock,
    ::testing::Values(Race{"underway", {2.35f, 0, 0}, true, true, 46.5f},
                      Race{"aslant", {2.35f, 0, 0.05f}, true, true, 46.5f},
                      Race{"decided", {2.35f, 0, 0}, false, true, -1},
                      Race{"notStarted", {2.35f, 0, 0}, true, false, -1},
                      Race{"stopsShort", {1.5f, 0, 0}, true, true, -1},
                      Race{"passesBy", {2.35f, 0, 1.5f}, true, true, -1}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace
