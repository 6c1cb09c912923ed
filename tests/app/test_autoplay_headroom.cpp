// SPDX-License-Identifier: MIT
// Where the autoplay bot's player fits overhead: beside a flight of stairs the
// navmesh lets him walk where the stairs' underside is lower than his head, so
// the bot turns his heading away from it; on open floor, or against a wall at
// knee height (a door the bot opens), it keeps the heading.
#include <gtest/gtest.h>

#include "app/autoplay/headroom.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/physics/shape_colliders.h"

namespace {

struct Case {
  const char* what;
  glm::vec3 feet;
  glm::vec3 heading;
  bool turned;
};

// A flight of stairs like the house's: x in [2, 4], rising from the floor at
// z = 0 to 3 m at z = 4; a low wall at z = -3 for x in [-2, 0].
class HeadroomTest : public ::testing::TestWithParam<Case> {
 protected:
  HeadroomTest() {
    tp::GameObject& ramp = tp::GameObject::create("Ramp");
    ramp.node().setPosition({3, 1.42f, 2.06f});
    ramp.node().setEulerAngles({-36.8699f, 0, 0});
    ramp.addComponent<tp::BoxCollider>().size = {2, 0.2f, 5};
    tp::GameObject& wall = tp::GameObject::create("Wall");
    wall.node().setPosition({-1, 1, -3});
    wall.addComponent<tp::BoxCollider>().size = {2, 2, 0.2f};
    engine.step(0.02);  // the colliders join the physics world
  }
  tp::Engine engine;
};

TEST_P(HeadroomTest, TurnsOnlyWhereTheHeadWouldCatch) {
  const Case& c = GetParam();
  const glm::vec3 heading = tp::app::headroomHeading(c.feet, c.heading);
  EXPECT_NEAR(glm::length(heading), 1.0f, 1e-4f);
  if (!c.turned) {
    EXPECT_EQ(heading, c.heading);
    return;
  }
  EXPECT_NE(heading, c.heading);
  EXPECT_LT(heading.x, 0.0f) << "away from the stairs";
  EXPECT_GT(glm::dot(heading, c.heading), 0.4f) << "still on the way";
  EXPECT_TRUE(tp::app::passable(c.feet, c.feet + 0.6f * heading));
}

INSTANTIATE_TEST_SUITE_P(
    Stairs, HeadroomTest,
    ::testing::Values(Case{"down beside the stairs", {1.8f, 0, 2.0f}, {0, 0, -1}, true},
                      Case{"open floor", {0.5f, 0, 2.0f}, {0, 0, -1}, false},
                      Case{"beside the stairs where they are high", {1.8f, 0, 4.5f}, {0, 0, 1}, false},
                      Case{"against a low wall", {-1, 0, -2.6f}, {0, 0, -1}, false}),
    [](const auto& info) {
      std::string name = info.param.what;
      for (char& ch : name)
        if (ch == ' ') ch = '_';
      return name;
    });

TEST_F(HeadroomTest, TheWholeBodyMustPassNotOnlyTheKnees) {
  EXPECT_FALSE(tp::app::passable({1.8f, 0, 2.0f}, {1.8f, 0, 0.8f})) << "the shoulder meets the stairs' underside";
  EXPECT_TRUE(tp::app::passable({0.5f, 0, 2.0f}, {0.5f, 0, 0.8f}));
}

}  // namespace
