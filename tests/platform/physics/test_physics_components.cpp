// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "platform/physics/character_controller.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/shape_colliders.h"
#include "platform/reflect/scene_loader.h"
#include "support/strict_loads.h"
#include "recorder.h"

namespace tp::test {
namespace {

// Drives colliders, rigid bodies and character controllers through an Engine in frames of 0.02 s,
// and checks them by ray casts, node positions, body state and recorded trigger callbacks. Tests
// build objects with boxAt or from scene JSON. Those that cast rays run at least one frame after
// building, so that the new colliders are in the physics world. Later changes are followed by a
// frame where the engine has to carry them over, and by none where the test expects them to count
// at once.
constexpr double kStep = 0.02;

// The size is given in full edges around the node's position: a 1 m box at z 2 has its near face
// at 1.5. No body is added, so the box stays static geometry unless the caller adds a Rigidbody.
GameObject& boxAt(const char* name, glm::vec3 position, glm::vec3 size, bool trigger = false) {
  GameObject& o = GameObject::create(name);
  o.node().setPosition(position);
  auto& box = o.addComponent<BoxCollider>();
  box.size = size;
  box.setIsTrigger(trigger);
  return o;
}

class PhysicsComponents : public ::testing::Test {
 protected:
  Engine engine;
  // The force test counts one fixed step to a frame, so kStep must match the engine's fixed step.
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.step(kStep);
  }
};

TEST_F(PhysicsComponents, RaycastNamesTheColliderObjectAndBody) {
  boxAt("Wall", {0, 0, 5}, {4, 4, 1});
  GameObject& crate = boxAt("Crate", {0, 0, 2}, {1, 1, 1});
  auto& body = crate.addComponent<Rigidbody>();
  // Kinematic, so that gravity does not move the crate before the ray measures it.
  body.setIsKinematic(true);
  frames(1);
  auto hit = Physics::raycast({0, 0, 0}, {0, 0, 1}, 60);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->gameObject->name(), "Crate");
  EXPECT_EQ(hit->rigidbody.get(), &body);
  EXPECT_NEAR(hit->distance, 1.5f, 1e-3f);
  // No frame runs before the next ray: a deactivated object must drop out of queries at once.
  crate.setActive(false);
  hit = Physics::raycast({0, 0, 0}, {0, 0, 1}, 60);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->gameObject->name(), "Wall");
  EXPECT_FALSE(hit->rigidbody);
}

TEST_F(PhysicsComponents, ObjectLayerDecidesTheIgnoreRaycastRule) {
  GameObject& wall = boxAt("Wall", {0, 0, 5}, {4, 4, 1});
  wall.setLayer(layers::IgnoreRaycast);
  frames(1);
  EXPECT_FALSE(Physics::raycast({0, 0, 0}, {0, 0, 1}, 60));
  // An explicit mask replaces the default one, which leaves this layer out.
  EXPECT_TRUE(Physics::raycast({0, 0, 0}, {0, 0, 1}, 60, Physics::layerMask({layers::IgnoreRaycast})));
}

TEST_F(PhysicsComponents, QueriesHitTriggersIsOneGlobalSetting) {
  boxAt("Wall", {0, 0, 5}, {4, 4, 1});
  boxAt("Zone", {0, 0, 2}, {1, 1, 1}, true);
  frames(1);
  EXPECT_FALSE(Physics::queriesHitTriggers());
  EXPECT_EQ(Physics::raycast({0, 0, 0}, {0, 0, 1})->gameObject->name(), "Wall");
  // Takes effect on the next query without a frame in between.
  Physics::setQueriesHitTriggers(true);
  EXPECT_EQ(Physics::raycast({0, 0, 0}, {0, 0, 1})->gameObject->name(), "Zone");
}

TEST_F(PhysicsComponents, DynamicBodyFallsAndWritesItsNodeKinematicOneFollowsItsNode) {
  GameObject& falling = boxAt("Falling", {0, 10, 0}, {1, 1, 1});
  falling.addComponent<Rigidbody>();
  GameObject& lift = boxAt("Lift", {5, 0, 0}, {1, 1, 1});
  lift.addComponent<Rigidbody>().setIsKinematic(true);
  // Ten frames are 0.2 s, in which a body falls about 0.2 m under earth gravity, clear of the 0.1
  // m checked below.
  frames(10);
  EXPECT_LT(falling.node().position().y, 9.9f);
  EXPECT_EQ(lift.node().position().y, 0);
  lift.node().setPosition({5, 3, 0});
  frames(1);
  // The lift's node was moved by hand, and one frame brings its collider along: the top face is at
  // 3 + 0.5.
  auto hit = Physics::raycast({5, 10, 0}, {0, -1, 0}, 60);
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->point.y, 3.5f, 1e-3f);
}

struct NodeChange {
  const char* name;
  // A plain function pointer, so the lambdas given for it cannot capture anything.
  void (*apply)(GameObject&);
  float distance;  // along the ray to the crate afterwards; 0: missed
};

// PhysicsComponents is already a Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class BodyNodeChange : public PhysicsComponents, public ::testing::WithParamInterface<NodeChange> {};

// A collider on its body's own node moves with the body; what else its node
// changes reaches it too, after any number of moves.
TEST_P(BodyNodeChange, ReachesTheColliderAfterItsBodyMoved) {
  GameObject& crate = boxAt("Crate", {0, 0, 5}, {1, 1, 1});
  crate.addComponent<Rigidbody>().setIsKinematic(true);
  // Twenty moves of 0.05, each with its own frame, bring the crate from z 5 to z 4, its near face
  // to 3.5.
  for (int i = 1; i <= 20; ++i) {
    crate.node().setPosition({0, 0, 5 - 0.05f * i});
    frames(1);
  }
  GetParam().apply(crate);
  frames(1);
  auto hit = Physics::raycast({0, 0, 0}, {0, 0, 1}, 60);
  if (GetParam().distance == 0) {
    EXPECT_FALSE(hit);
    return;
  }
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->distance, GetParam().distance, 1e-3f);
}

// Starting from z 4, doubling the size moves the near face to 4 - 1 = 3. The last case moves the
// node to z 8 with the body disabled, so the collider must follow the node by itself: 8 - 0.5 =
// 7.5.
INSTANTIATE_TEST_SUITE_P(
    Changes, BodyNodeChange,
    ::testing::Values(NodeChange{"MovedOnly", [](GameObject&) {}, 3.5f},
                      NodeChange{"Scaled", [](GameObject& o) { o.node().setLocalScale({2, 2, 2}); }, 3},
                      NodeChange{"Relayered", [](GameObject& o) { o.setLayer(layers::IgnoreRaycast); }, 0},
                      NodeChange{"MovedWithoutItsBody",
                                 [](GameObject& o) {
                                   o.getComponent<Rigidbody>()->setEnabled(false);
                                   o.node().setPosition({0, 0, 8});
                                 },
                                 7.5f}),
    [](const ::testing::TestParamInfo<NodeChange>& info) { return std::string(info.param.name); });

TEST_F(PhysicsComponents, ForceModeOnARagdollGivesForceTimesStepOverMass) {
  GameObject& doll = boxAt("Doll", {0, 10, 0}, {1, 1, 1});
  auto& body = doll.addComponent<Rigidbody>();
  body.setMass(3);
  body.setUseGravity(false);
  // Lets the body enter the world before the force is applied.
  frames(1);
  body.addForce({0, 0, 300}, ForceMode::Force);
  frames(1);
  // 300 * 0.02 / 3 gives 2 m/s. Gravity is off, and z would not show it anyway.
  EXPECT_NEAR(body.velocity().z, 300 * kStep / 3, 1e-4f);
}

TEST_F(PhysicsComponents, KinematicBodyIsNotMovedByForcesAndFreezeFlagsHold) {
  GameObject& k = boxAt("K", {0, 10, 0}, {1, 1, 1});
  auto& kin = k.addComponent<Rigidbody>();
  kin.setIsKinematic(true);
  GameObject& f = boxAt("F", {5, 10, 0}, {1, 1, 1});
  auto& frozen = f.addComponent<Rigidbody>();
  frozen.setConstraints(RigidbodyConstraints::FreezeAll);
  frames(1);
  kin.addForce({0, 500, 0}, ForceMode::Impulse);
  frozen.addForce({0, 500, 0}, ForceMode::Impulse);
  frames(20);
  // Compared exactly: neither the impulse nor 20 frames of gravity may shift either node at all.
  EXPECT_EQ(k.node().position(), glm::vec3(0, 10, 0));
  EXPECT_EQ(f.node().position(), glm::vec3(5, 10, 0));
  EXPECT_EQ(frozen.constraints(), RigidbodyConstraints::FreezeAll);
}

TEST_F(PhysicsComponents, RigidbodyFieldsLoadFromSceneData) {
  auto scene = SceneLoader::parse(Json::parse(R"({"objects": [
    {"name": "Shark", "position": [0, 2, 0], "components": [
      {"type": "BoxCollider", "size": [1, 1, 2]},
      {"type": "Rigidbody", "mass": 4, "isKinematic": false, "useGravity": true,
       "constraints": "FreezeRotation"}]},
    {"name": "Cage", "components": [{"type": "SphereCollider", "radius": 2, "isTrigger": true}]}]})"),
                                  "test", "Load");
  ASSERT_TRUE(scene);
  engine.replaceActiveScene(std::move(scene));
  GameObject* shark = GameObject::find("Shark");
  auto* body = shark->getComponent<Rigidbody>();
  EXPECT_EQ(body->mass(), 4);
  EXPECT_EQ(body->constraints(), RigidbodyConstraints::FreezeRotation);
  // Releasing Y only, as a hurdle does, keeps the rest.
  body->setConstraints(RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation);
  // Clears the one bit and leaves the rotation bits set.
  body->setConstraints(body->constraints() & ~RigidbodyConstraints::FreezePositionY);
  EXPECT_EQ(body->constraints(), RigidbodyConstraints::FreezeRotation);
  EXPECT_TRUE(GameObject::find("Cage")->getComponent<SphereCollider>()->isTrigger());
}

TEST_F(PhysicsComponents, RigidbodyConstraintsTakeAnyCombinationOfFreezeBitsAndNoOtherNumber) {
  // Splices the number into the JSON unquoted, so the loader sees a numeric value and not a flag
  // name.
  auto body = [](const char* constraints) {
    return Json::parse(std::string(R"({"objects": [{"name": "B", "components": [)") +
                       R"({"type": "Rigidbody", "constraints": )" + constraints + "}]}]}");
  };
  auto scene = SceneLoader::parse(body("116"), "test", "Load");  // FreezePositionY | FreezeRotation
  engine.replaceActiveScene(std::move(scene));
  EXPECT_EQ(GameObject::find("B")->getComponent<Rigidbody>()->constraints(),
            RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation);
  test::StrictLoads strict;  // a strict load shows the refused value as a refused load
  EXPECT_THROW((void)SceneLoader::parse(body("1"), "test", "Load"), LoadError);  // bit 0 is no freeze flag
  // 116 is 4 + 16 + 32 + 64, so 64 is a valid bit and 128 lies just above it. With 1 below, the
  // refused values sit on both sides of the flags.
  EXPECT_THROW((void)SceneLoader::parse(body("128"), "test", "Load"), LoadError);
}

TEST_F(PhysicsComponents, CharacterControllerIsStoppedByAWallAndSlidesAlongIt) {
  // The near face is at x = 2.5 - 0.5 = 2, and the controller's centre stops half a metre short of
  // it, at 1.5.
  boxAt("Wall", {2.5f, 1, 0}, {1, 4, 20});
  GameObject& player = GameObject::create("Player");
  auto& cc = player.addComponent<CharacterController>();
  frames(1);
  // The full 5 m would end beyond the wall, so this also shows that the path is checked and not
  // just its end.
  CollisionFlags f = cc.move({5, 0, 0});
  EXPECT_TRUE(any(f, CollisionFlags::Sides));
  EXPECT_NEAR(player.node().position().x, 1.5f, 0.02f);
  // The part of the move into the wall is lost while the 1 m along z remains.
  cc.move({1, 0, 1});
  EXPECT_NEAR(player.node().position().x, 1.5f, 0.02f);
  EXPECT_NEAR(player.node().position().z, 1.0f, 0.05f);
  EXPECT_FALSE(cc.isGrounded());
}

TEST_F(PhysicsComponents, CharacterControllerLandsOnTheFloorAndEntersZones) {
  boxAt("Floor", {0, -0.5f, 0}, {20, 1, 20});
  GameObject& zone = boxAt("Zone", {0, 1, 3}, {2, 2, 2}, true);
  // The recorder sits on the zone alone, so a single line is expected, with Zone as the receiver.
  zone.addComponent<ContactRecorder>();
  GameObject& player = GameObject::create("Player");
  player.node().setPosition({0, 3, 0});
  auto& cc = player.addComponent<CharacterController>();
  frames(1);
  // The floor's top is at 0; the 5 m drop from y 3 is cut short with the centre 1 m above it.
  cc.move({0, -5, 0});
  EXPECT_TRUE(cc.isGrounded());
  EXPECT_NEAR(player.node().position().y, 1.0f, 0.02f);
  cc.move({0, 0, 3});
  // The move itself happens outside a step. The steps helper clears the journal and runs one fixed
  // step, in which the enter callback arrives.
  EXPECT_EQ(steps(engine), Lines{"Zone.enter(Player)"});
}

TEST_F(PhysicsComponents, StaticGeometryListsSolidCollidersWithoutBodies) {
  boxAt("Floor", {0, -0.5f, 0}, {20, 1, 20});
  boxAt("Zone", {0, 1, 3}, {2, 2, 2}, true);
  GameObject& crate = boxAt("Crate", {4, 1, 0}, {1, 1, 1});
  crate.addComponent<Rigidbody>();
  GameObject& table = GameObject::create("Table");
  table.node().setPosition({-4, 0, 0});
  table.node().setLocalScale({2, 1, 2});
  auto& mesh = table.addComponent<MeshCollider>();
  mesh.vertices = {{0, 1, 0}, {1, 1, 0}, {0, 1, 1}};
  mesh.indices = {0, 2, 1};
  GameObject::create("Player").addComponent<CharacterController>();
  auto geometry = Physics::staticGeometry();
  // The trigger zone, the crate with its body and the player's controller are left out. No frame
  // has run, so the list does not depend on one.
  ASSERT_EQ(geometry.size(), 2u);
  EXPECT_EQ(geometry[0].collider->gameObject().name(), "Floor");
  EXPECT_TRUE(geometry[0].isBox);
  EXPECT_EQ(geometry[0].halfExtents, glm::vec3(10, 0.5f, 10));
  // Six faces of two triangles, three points each.
  EXPECT_EQ(geometry[0].triangles.size(), 36u);
  EXPECT_EQ(geometry[1].collider->gameObject().name(), "Table");
  // The indices 0, 2, 1 put corner (1, 1, 0) last, which is why the next check reads it at
  // position 2.
  ASSERT_EQ(geometry[1].triangles.size(), 3u);
  EXPECT_EQ(geometry[1].triangles[2], glm::vec3(-2, 1, 0));  // (1, 1, 0) scaled by 2, moved by -4
  const auto& t = geometry[1].triangles;
  EXPECT_GT(glm::cross(t[1] - t[0], t[2] - t[0]).y, 0);  // faces up
}

}  // namespace
}  // namespace tp::test
