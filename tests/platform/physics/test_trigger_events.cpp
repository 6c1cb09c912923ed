// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/shape_colliders.h"
#include "recorder.h"

namespace tp::test {
namespace {

/// A trigger zone (2 m box at the origin) and a ball that a test walks across it.
class TriggerEvents : public ::testing::Test {
 protected:
  // Declared first so that the engine exists before the initialisers below create their objects.
  Engine engine;
  GameObject& zone = GameObject::create("Zone");
  GameObject& ball = GameObject::create("Ball");
  BoxCollider* zoneBox = nullptr;
  SphereCollider* ballSphere = nullptr;

  // Only the zone is a trigger, and both objects carry a recorder so that each side's callbacks
  // can be seen. The closing step runs with the ball at x = -5, well outside, so that later moves
  // start from a collider the physics already knows.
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
  // Moves the node and not the collider, so each test also covers the engine carrying node poses
  // over to the physics. The ball overlaps the zone while x is between -1.25 and 1.25.
  Lines stepAt(float x) {
    ball.node().setPosition({x, 0, 0});
    return steps(engine);
  }
};

TEST_F(TriggerEvents, BothObjectsHearEnterStayAndOneExit) {
  EXPECT_EQ(stepAt(-3), Lines{});
  // The order within a step is part of what is checked: the zone's side is told before the ball's.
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
  // The ball is back inside before it is switched on, and this step's lines are dropped. The enter
  // that follows therefore comes from the switch and not from a move.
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
  // The zone goes off while the enter is still being delivered. The ball must still get its half
  // of that event, and the next step must bring neither a stay nor an exit.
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
  // The ball's collider belongs to the body on its parent. The cart is therefore told as well,
  // after the two objects that own the colliders.
  auto& body = cart.addComponent<Rigidbody>();
  body.setUseGravity(false);
  body.setVelocity({10, 0, 0});
  Lines all;
  // Stays are left out because their number depends on speed and step length. What remains must be
  // one enter and one exit for each of the three listeners.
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
  // The wall spans x = 0..1 and so overlaps the zone's right half.
  wall.addComponent<BoxCollider>().size = {1, 4, 4};
  EXPECT_EQ(steps(engine, 3), Lines{});  // both placed, neither moves: a scene fixture
  // The ball also overlaps the wall here, but both are solid, so only the zone's pair is heard.
  EXPECT_EQ(stepAt(0), (Lines{"Zone.enter(Ball)", "Ball.enter(Zone)"}));
}

TEST_F(TriggerEvents, TriggerFlagSwitchedAtRunTimeRestartsContacts) {
  stepAt(0);
  // The ball stays at the centre throughout, so only the flag can end the contact. It ends without
  // an exit, and switching the flag back gives a new enter.
  zoneBox->setIsTrigger(false);
  EXPECT_EQ(stepAt(0), Lines{});
  zoneBox->setIsTrigger(true);
  EXPECT_EQ(stepAt(0), (Lines{"Zone.enter(Ball)", "Ball.enter(Zone)"}));
}

TEST_F(TriggerEvents, ThrowingReceiverIsLoggedAndTheOtherSideStillHears) {
  ScopedLogCapture log;
  // The exception is thrown from inside the zone's callback. It must be caught around that one
  // receiver, or the ball would miss its enter and the step would not finish.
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
  // A box without height and a mesh collider without a mesh are both unusable shapes. Neither may
  // disturb the pair of zone and ball.
  box.size = {1, 0, 1};
  auto& mesh = flat.addComponent<MeshCollider>();
  (void)mesh;
  EXPECT_EQ(stepAt(0), (Lines{"Zone.enter(Ball)", "Ball.enter(Zone)"}));
  steps(engine, 3);
  // Four steps have run by now, so a count of one shows that the message is not repeated on each
  // step.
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
  // A plain function pointer is enough because the lambdas given below capture nothing.
  void (*move)(GameObject& ball, GameObject& holder);
};
void PrintTo(const StillThenMoved& c, std::ostream* os) { *os << c.how; }

class TriggerAfterStillSteps : public TriggerEvents, public ::testing::WithParamInterface<StillThenMoved> {};

TEST_P(TriggerAfterStillSteps, AColliderMovedAfterManyStillStepsEntersAndExits) {
  GameObject& holder = GameObject::create("Holder");
  // The holder is at the origin, so the ball is at -5 both in the world and relative to its
  // parent. The cases below rely on that number.
  ball.node().setParent(&holder.node());
  EXPECT_EQ(steps(engine, 200), Lines{});
  GetParam().move(ball, holder);
  EXPECT_EQ(steps(engine), (Lines{"Zone.enter(Ball)", "Ball.enter(Zone)"}));
  // 100 steps with one stay for each of the two sides make 200 lines. A contact must go on being
  // reported even when its colliders are skipped as unchanged.
  EXPECT_EQ(steps(engine, 100).size(), 200u);  // stays, both sides, while nothing moves
  ball.node().setPosition({5, 0, 0});
  EXPECT_EQ(steps(engine), (Lines{"Zone.exit(Ball)", "Ball.exit(Zone)"}));
}

// Each case brings the ball from -5 to 0 by another route. Moving the holder to 5 carries the
// child along, as 5 - 5 = 0. The last case leaves the ball's local position at -5 and hangs it
// under a new parent at 5. In these two the ball's own local position never changes, so a check of
// that alone would miss the move.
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
  // A switched-off collider is not followed, so switching it on must read the node's present place
  // and not the last one known.
  ball.node().setPosition({0, 0, 0});  // moved while off
  ballSphere->setEnabled(true);
  EXPECT_EQ(steps(engine), (Lines{"Zone.enter(Ball)", "Ball.enter(Zone)"}));
  ballSphere->setEnabled(false);
  // No step runs between the two calls, yet the old contact must not survive as a stay. The result
  // is an enter with no exit before it.
  ballSphere->setEnabled(true);  // off and on within one frame: a fresh enter
  EXPECT_EQ(steps(engine), (Lines{"Zone.enter(Ball)", "Ball.enter(Zone)"}));
  steps(engine, 50);
  ball.node().setPosition({5, 0, 0});
  EXPECT_EQ(steps(engine), (Lines{"Zone.exit(Ball)", "Ball.exit(Zone)"}));
}

TEST_F(TriggerEvents, AShapeGrownInPlaceCountsOnceItIsDeclaredChanged) {
  // At -1.5 with radius 0.25 the ball reaches only to -1.25, short of the zone's edge at -1. With
  // radius 1 it reaches to -0.5 without its node having moved.
  ball.node().setPosition({-1.5f, 0, 0});
  EXPECT_EQ(steps(engine, 20), Lines{});
  ballSphere->radius = 1.0f;
  // The radius is written as a plain field and the node stays where it is, so this call is what
  // announces the change to a collider that has been still for 20 steps.
  ballSphere->shapeChanged();
  EXPECT_EQ(steps(engine), (Lines{"Zone.enter(Ball)", "Ball.enter(Zone)"}));
}

/// Hears only entries, as "Self.entered(Other)".
class EnterOnly : public Component {
 public:
  // Writes to the recorder's own journal, so its lines keep their order among those of the other
  // objects. The different word, entered, tells the two kinds of listener apart.
  void onTriggerEnter(Collider& other) override {
    ContactRecorder::journal().push_back(gameObject().name() + ".entered(" + other.gameObject().name() + ")");
  }
};

TEST_F(TriggerEvents, ABodysObjectHearsTheCallbacksItsTypeOverridesForAColliderWithNoListener) {
  GameObject& cart = GameObject::create("Cart");
  cart.node().setPosition({-3, 0, 0});
  cart.addComponent<EnterOnly>();
  GameObject& wheel = GameObject::create("Wheel");
  wheel.node().setParent(&cart.node(), false);
  // The wheel carries no listener, so it adds no lines of its own. Its contact must still reach
  // the cart, whose body the collider belongs to.
  wheel.addComponent<SphereCollider>().radius = 0.25f;
  auto& body = cart.addComponent<Rigidbody>();
  body.setUseGravity(false);
  body.setVelocity({10, 0, 0});
  Lines all;
  for (int i = 0; i < 50; ++i)
    for (auto& l : steps(engine)) all.push_back(l);
  // Guards the indexing below: at least two enter lines and one exit line are needed.
  ASSERT_GE(all.size(), 3u);
  EXPECT_EQ((Lines{all[0], all[1]}), (Lines{"Zone.enter(Wheel)", "Cart.entered(Zone)"}));
  EXPECT_EQ(all.back(), "Zone.exit(Wheel)");
  // Between the enters and the final exit only the zone speaks. The cart's component overrides
  // neither stay nor exit, so no line of the cart may appear here.
  for (std::size_t i = 2; i + 1 < all.size(); ++i) EXPECT_EQ(all[i], "Zone.stay(Wheel)");
}

TEST_F(TriggerEvents, AComponentOfNoKnownTypeHearsEveryTriggerCallback) {
  auto recorder = std::make_unique<ContactRecorder>();  // added without its type
  GameObject& probe = GameObject::create("Probe");
  probe.node().setPosition({-5, 0, 0});
  probe.addComponent<SphereCollider>().radius = 0.25f;
  probe.addComponent(std::move(recorder));
  // Takes up the probe while it is still at -5, so that the next step sees it move into the zone.
  steps(engine);
  probe.node().setPosition({0, 0, 0});
  EXPECT_EQ(steps(engine), (Lines{"Zone.enter(Probe)", "Probe.enter(Zone)"}));
  EXPECT_EQ(steps(engine), (Lines{"Zone.stay(Probe)", "Probe.stay(Zone)"}));
}

TEST_F(TriggerEvents, AMovedObjectSyncsItsSwitchedOnColliderBehindASwitchedOffOne) {
  GameObject& pair = GameObject::create("Pair");
  pair.node().setPosition({-5, 0, 0});
  // The switched-off box comes first on purpose. A sync that looked only at an object's first
  // collider would leave the sphere behind at -5.
  pair.addComponent<BoxCollider>().setEnabled(false);
  pair.addComponent<SphereCollider>().radius = 0.25f;
  pair.addComponent<ContactRecorder>();
  EXPECT_EQ(steps(engine, 20), Lines{});
  pair.node().setPosition({0, 0, 0});
  EXPECT_EQ(steps(engine), (Lines{"Zone.enter(Pair)", "Pair.enter(Zone)"}));
}

TEST_F(TriggerEvents, AControllerRiddenByADynamicBodyFollowsItIntoTheZone) {
  // The body writes its pose to its node; what rides on it unattached must still follow.
  GameObject& cart = GameObject::create("Cart");
  cart.node().setPosition({-3, 0, 0});
  GameObject& rider = GameObject::create("Rider");
  rider.node().setParent(&cart.node(), false);
  // The controller is the rider's only collider, and neither rider nor cart has a recorder. The
  // zone's two lines are thus the whole journal, and they show that the controller moved along
  // with the cart.
  rider.addComponent<CharacterController>();
  auto& body = cart.addComponent<Rigidbody>();
  body.setUseGravity(false);
  body.setVelocity({10, 0, 0});
  Lines all;
  for (int i = 0; i < 50; ++i)
    for (auto& l : steps(engine))
      if (l.find("stay") == std::string::npos) all.push_back(l);
  EXPECT_EQ(all, (Lines{"Zone.enter(Rider)", "Zone.exit(Rider)"}));
}

}  // namespace
}  // namespace tp::test
