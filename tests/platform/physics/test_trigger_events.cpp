// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/shape_colliders.h"
#include "recorder.h"

namespace tp::test {
namespace {

/// A trigger zone (2 m box at the origin) and a ball that a test walks across it.
class TriggerEvents : public ::testing::Test {
 protected:
  Engine engine;
  GameObject& zone = GameObject::create("Zone");
  GameObject& ball = GameObject::create("Ball");
  BoxCollider* zoneBox = nullptr;
  SphereCollider* ballSphere = nullptr;

  void SetUp() override {
    zoneBox = &zone.addComponent<BoxCollider>();
    zoneBox->size = {2, 2, 2};
    zoneBox->setIsTrigger(true);
    zone.addComponent<ContactRecorder>();
    ball.node().setPosition({-5, 0, 0});
    ballSphere = &ball.addComponent<SphereCollider>();
    ballSphere->radius = 0.25f;
    ball.addComponent<ContactRecorder>();
    steps(engine);
  }
  Lines stepAt(float x) {
    ball.node().setPosition({x, 0, 0});
    return steps(engine);
  }
};

TEST_F(TriggerEvents, BothObjectsHearEnterStayAndOneExit) {
  EXPECT_EQ(stepAt(-3), Lines{});
  EXPECT_EQ(stepAt(0), (Lines{"Zone.enter(Ball)", "Ball.enter(Zone)"}));
  EXPECT_EQ(stepAt(0.5f), (Lines{"Zone.stay(Ball)", "Ball.stay(Zone)"}));
  EXPECT_EQ(stepAt(3), (Lines{"Zone.exit(Ball)", "Ball.exit(Zone)"}));
  EXPECT_EQ(stepAt(4), Lines{});
}

TEST_F(TriggerEvents, DisabledColliderEndsWithoutExitAndEnabledEntersAgain) {
  stepAt(0);
  ballSphere->setEnabled(false);
  EXPECT_EQ(stepAt(0), Lines{});
  EXPECT_EQ(stepAt(5), Lines{});  // left while off: still no exit
  stepAt(0);
  ballSphere->setEnabled(true);
  EXPECT_EQ(steps(engine), (Lines{"Zone.enter(Ball)", "Ball.enter(Zone)"}));
}

TEST_F(TriggerEvents, DeactivatedObjectEndsWithoutExitAndReactivatedEntersAgain) {
  stepAt(0);
  zone.setActive(false);
  EXPECT_EQ(stepAt(0), Lines{});
  zone.setActive(true);
  EXPECT_EQ(stepAt(0), (Lines{"Zone.enter(Ball)", "Ball.enter(Zone)"}));
}

TEST_F(TriggerEvents, ZoneSwitchingItselfOffOnEnterStopsItsLaterEvents) {
  zone.getComponent<ContactRecorder>()->onEnter = [&](Collider&) { zoneBox->setEnabled(false); };
  EXPECT_EQ(stepAt(0), (Lines{"Zone.enter(Ball)", "Ball.enter(Zone)"}));
  EXPECT_EQ(stepAt(0.2f), Lines{});
  EXPECT_FALSE(zoneBox->enabled());
}

TEST_F(TriggerEvents, DynamicBodyCarriedAcrossTheZoneReportsOnceAndItsObjectHears) {
  // A body (no collider of its own) with the ball as a child.
  GameObject& cart = GameObject::create("Cart");
  cart.addComponent<ContactRecorder>();
  cart.node().setPosition({-3, 0, 0});
  ball.node().setParent(&cart.node(), false);
  ball.node().setLocalPosition({0, 0, 0});
  auto& body = cart.addComponent<Rigidbody>();
  body.setUseGravity(false);
  body.setVelocity({10, 0, 0});
  Lines all;
  for (int i = 0; i < 50; ++i)
    for (auto& l : steps(engine))
      if (l.find("stay") == std::string::npos) all.push_back(l);
  EXPECT_EQ(all, (Lines{"Zone.enter(Ball)", "Ball.enter(Zone)", "Cart.enter(Zone)", "Zone.exit(Ball)",
                        "Ball.exit(Zone)", "Cart.exit(Zone)"}));
  EXPECT_GT(cart.node().position().x, 5);
  EXPECT_NEAR(ball.node().position().x, cart.node().position().x, 1e-5f);
}

TEST_F(TriggerEvents, ZonePlacedOverAWallHearsNothingFromIt) {
  GameObject& wall = GameObject::create("Wall");
  wall.node().setPosition({0.5f, 0, 0});
  wall.addComponent<BoxCollider>().size = {1, 4, 4};
  EXPECT_EQ(steps(engine, 3), Lines{});  // both placed, neither moves: a scene fixture
  EXPECT_EQ(stepAt(0), (Lines{"Zone.enter(Ball)", "Ball.enter(Zone)"}));
}

TEST_F(TriggerEvents, TriggerFlagSwitchedAtRunTimeRestartsContacts) {
  stepAt(0);
  zoneBox->setIsTrigger(false);
  EXPECT_EQ(stepAt(0), Lines{});
  zoneBox->setIsTrigger(true);
  EXPECT_EQ(stepAt(0), (Lines{"Zone.enter(Ball)", "Ball.enter(Zone)"}));
}

TEST_F(TriggerEvents, ThrowingReceiverIsLoggedAndTheOtherSideStillHears) {
  ScopedLogCapture log;
  zone.getComponent<ContactRecorder>()->onEnter = [](Collider&) { throw MissingReference("no target"); };
  EXPECT_EQ(stepAt(0), (Lines{"Zone.enter(Ball)", "Ball.enter(Zone)"}));
  EXPECT_EQ(log.errorCount(), 1);
  EXPECT_TRUE(log.contains("onTriggerEnter"));
  EXPECT_TRUE(log.contains("no target"));
}

TEST_F(TriggerEvents, DegenerateColliderIsLoggedOnceAndTheRestGoesOn) {
  ScopedLogCapture log;
  GameObject& flat = GameObject::create("Flat");
  auto& box = flat.addComponent<BoxCollider>();
  box.size = {1, 0, 1};
  auto& mesh = flat.addComponent<MeshCollider>();
  (void)mesh;
  EXPECT_EQ(stepAt(0), (Lines{"Zone.enter(Ball)", "Ball.enter(Zone)"}));
  steps(engine, 3);
  EXPECT_EQ(log.count("box size"), 1);
  EXPECT_EQ(log.count("has no mesh"), 1);
  EXPECT_TRUE(log.contains("Flat"));
  box.size = {1, 1, 1};  // fixed at run time: it collides again
  flat.node().setPosition({0, 0, 0});
  steps(engine);
  EXPECT_TRUE(Physics::raycast(Ray{{0, 5, 0}, {0, -1, 0}}));
}

// Colliders that do not change are skipped by the step; these pin that a change after a long still spell is seen.
struct StillThenMoved {
  const char* how;
  void (*move)(GameObject& ball, GameObject& holder);
};
void PrintTo(const StillThenMoved& c, std::ostream* os) { *os << c.how; }

class TriggerAfterStillSteps : public TriggerEvents, public ::testing::WithParamInterface<StillThenMoved> {};

TEST_P(TriggerAfterStillSteps, AColliderMovedAfterManyStillStepsEntersAndExits) {
  GameObject& holder = GameObject::create("Holder");
  ball.node().setParent(&holder.node());
  EXPECT_EQ(steps(engine, 200), Lines{});
  GetParam().move(ball, holder);
  EXPECT_EQ(steps(engine), (Lines{"Zone.enter(Ball)", "Ball.enter(Zone)"}));
  EXPECT_EQ(steps(engine, 100).size(), 200u);  // stays, both sides, while nothing moves
  ball.node().setPosition({5, 0, 0});
  EXPECT_EQ(steps(engine), (Lines{"Zone.exit(Ball)", "Ball.exit(Zone)"}));
}

INSTANTIATE_TEST_SUITE_P(Moves, TriggerAfterStillSteps,
                         ::testing::Values(
                             StillThenMoved{"OwnNode", [](GameObject& b, GameObject&) { b.node().setPosition({0, 0, 0}); }},
                             StillThenMoved{"LocalPosition",
                                            [](GameObject& b, GameObject&) { b.node().setLocalPosition({0, 0, 0}); }},
                             StillThenMoved{"Parent", [](GameObject&, GameObject& h) { h.node().setPosition({5, 0, 0}); }},
                             StillThenMoved{"Reparented",
                                            [](GameObject& b, GameObject&) {
                                              GameObject& at = GameObject::create("At");
                                              at.node().setPosition({5, 0, 0});
                                              b.node().setParent(&at.node(), false);
                                            }}),
                         [](const auto& info) { return std::string(info.param.how); });

TEST_F(TriggerEvents, AColliderSwitchedOffAndOnAfterStillStepsEntersWhereItIsNow) {
  steps(engine, 50);
  ballSphere->setEnabled(false);
  steps(engine, 50);
  ball.node().setPosition({0, 0, 0});  // moved while off
  ballSphere->setEnabled(true);
  EXPECT_EQ(steps(engine), (Lines{"Zone.enter(Ball)", "Ball.enter(Zone)"}));
  ballSphere->setEnabled(false);
  ballSphere->setEnabled(true);  // off and on within one frame: a fresh enter
  EXPECT_EQ(steps(engine), (Lines{"Zone.enter(Ball)", "Ball.enter(Zone)"}));
  steps(engine, 50);
  ball.node().setPosition({5, 0, 0});
  EXPECT_EQ(steps(engine), (Lines{"Zone.exit(Ball)", "Ball.exit(Zone)"}));
}

TEST_F(TriggerEvents, AShapeGrownInPlaceCountsOnceItIsDeclaredChanged) {
  ball.node().setPosition({-1.5f, 0, 0});
  EXPECT_EQ(steps(engine, 20), Lines{});
  ballSphere->radius = 1.0f;
  ballSphere->shapeChanged();
  EXPECT_EQ(steps(engine), (Lines{"Zone.enter(Ball)", "Ball.enter(Zone)"}));
}

}  // namespace
}  // namespace tp::test
