// SPDX-License-Identifier: MIT
// Which doors the autoplay bot opens on its way: a shut leaf across the way
// (its button opens it), never an open leaf that stands in the way (a press
// would shut it) nor a wall.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "app/autoplay/walker.h"
#include "platform/anim/animator.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/physics/shape_colliders.h"

namespace {

struct Case {
  const char* what;
  bool leaf;      // a door's leaf (turned by its Animator), else a wall
  float degrees;  // how far the leaf is turned open about its hinge
  bool shut;
};

class ShutDoorTest : public ::testing::TestWithParam<Case> {
 protected:
  ShutDoorTest() {
    const Case& c = GetParam();
    // The hinge at x = -0.5 on the line z = 0; the leaf's panel 1 m wide.
    tp::GameObject& hinge = tp::GameObject::create("Door");
    hinge.node().setPosition({-0.5f, 0, 0});
    tp::GameObject& leaf = tp::GameObject::create("Leaf");
    leaf.node().setParent(&hinge.node(), false);
    leaf.node().setLocalRotation(glm::angleAxis(glm::radians(c.degrees), glm::vec3(0, 1, 0)));
    auto& box = leaf.addComponent<tp::BoxCollider>();
    box.center = {0.5f, 1, 0};
    box.size = {1, 2, 0.1f};
    if (c.leaf) leaf.addComponent<tp::Animator>();
    engine.step(0.02);
  }
  tp::Engine engine;
};

TEST_P(ShutDoorTest, OnlyAShutLeafAcrossTheWayIsOpened) {
  const Case& c = GetParam();
  // Straight through the doorway, and along a way that passes where an open leaf stands.
  const bool through = tp::app::Walker::shutDoorAcross({0, 0, -2}, {0, 0, 2});
  const bool alongside = tp::app::Walker::shutDoorAcross({-2, 0, -0.5f}, {1, 0, -0.5f});
  EXPECT_EQ(through || alongside, c.shut) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Doors, ShutDoorTest,
    ::testing::Values(Case{"a shut leaf", true, 0, true}, Case{"a leaf ajar by a few degrees", true, 4, true},
                      Case{"a leaf swung open into the way", true, 90, false},
                      Case{"a wall across the way", false, 0, false}),
    [](const auto& info) { return std::to_string(info.index); });

}  // namespace
