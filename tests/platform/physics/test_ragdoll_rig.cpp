// SPDX-License-Identifier: MIT
// A chain of nodes made into a ragdoll: kinematic while animated, falling
// held together once the animation is switched off.
#include <gtest/gtest.h>

#include <glm/gtx/norm.hpp>

#include "platform/anim/animator.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_system.h"
#include "platform/physics/ragdoll_rig.h"
#include "platform/physics/shape_colliders.h"

namespace tp::test {
namespace {

constexpr double kStep = 1.0 / 60;

/// A floor at y = 0 and a horizontal chain Root > A > B > C, one metre apart,
/// two metres up, under an object with an Animator and the rig.
class RagdollChain : public ::testing::Test {
 protected:
  RagdollChain() {
    GameObject& floor = GameObject::create("Floor");
    floor.node().setPosition({0, -0.5f, 0});
    floor.addComponent<BoxCollider>().size = {40, 1, 40};
    figure = &GameObject::create("Figure");
    animator = &figure->addComponent<Animator>();
    Node* parent = &figure->node();
    for (const char* name : {"Root", "A", "B", "C"}) {
      GameObject& bone = GameObject::create(name);
      bone.node().setParent(parent, false);
      bone.node().setLocalPosition(parent == &figure->node() ? glm::vec3(0, 2, 0) : glm::vec3(1, 0, 0));
      bones.push_back(&bone.node());
      parent = &bone.node();
    }
  }
  RagdollRig& rig(std::vector<std::string> hinges = {}) {
    if (!rig_) {
      rig_ = &figure->addComponent<RagdollRig>();
      rig_->hingeBones = std::move(hinges);
      rig_->onDisable();  // rebuild with the hinges in place
      rig_->onEnable();
    }
    return *rig_;
  }
  void frames(int n) { engine.runFrames(n, kStep); }

  Engine engine;
  GameObject* figure = nullptr;
  Animator* animator = nullptr;
  std::vector<Node*> bones;
  RagdollRig* rig_ = nullptr;
};

TEST_F(RagdollChain, EveryNodeBelowTheRigIsABoneAndStaysPutWhileAnimated) {
  RagdollRig& r = rig();
  EXPECT_EQ(r.boneCount(), 4);
  frames(60);
  EXPECT_FALSE(r.limp());
  for (size_t i = 0; i < bones.size(); ++i) EXPECT_NEAR(bones[i]->position().y, 2.0f, 1e-5f) << i;
}

TEST_F(RagdollChain, KinematicBonesFollowTheAnimatedNodes) {
  rig();
  frames(1);
  bones[0]->setPosition({5, 2, 5});  // as an animation would move the root
  frames(2);
  // The bodies came along: a sphere where B now is meets its capsule.
  const glm::vec3 b = bones[2]->position();
  EXPECT_FALSE(PhysicsSystem::get().world().overlapSphere(b, 0.05f, kAllLayers).empty());
  EXPECT_TRUE(PhysicsSystem::get().world().overlapSphere({2, 2, 0}, 0.05f, kAllLayers).empty());
  EXPECT_NEAR(bones[2]->position().x, 7.0f, 1e-4f);
}

TEST_F(RagdollChain, KinematicBonesHeldStillFollowOnceTheyMoveAgainAfterAFall) {
  rig();
  frames(30);  // held still: nothing to place
  bones[0]->setPosition({5, 2, 5});
  frames(2);
  EXPECT_FALSE(PhysicsSystem::get().world().overlapSphere(bones[2]->position(), 0.05f, kAllLayers).empty());
  // Limp, fallen, animated again where it lies; then back to the very pose of before.
  std::vector<std::pair<glm::vec3, glm::quat>> before;
  for (Node* n : bones) before.emplace_back(n->localPosition(), n->localRotation());
  animator->setEnabled(false);
  frames(60);
  animator->setEnabled(true);
  frames(1);
  ASSERT_FALSE(rig_->limp());
  for (size_t i = 0; i < bones.size(); ++i) {
    bones[i]->setLocalPosition(before[i].first);
    bones[i]->setLocalRotation(before[i].second);
  }
  frames(2);
  const glm::vec3 b = bones[2]->position();
  EXPECT_NEAR(b.x, 7.0f, 1e-4f);
  EXPECT_FALSE(PhysicsSystem::get().world().overlapSphere(b, 0.05f, kAllLayers).empty()) << "the body came back too";
}

struct FallCase {
  const char* name;
  std::vector<std::string> hinges;
};
void PrintTo(const FallCase& c, std::ostream* os) { *os << c.name; }

struct RagdollFalls : RagdollChain, ::testing::WithParamInterface<FallCase> {};

TEST_P(RagdollFalls, SwitchingTheAnimatorOffDropsTheChainHeldAtItsJoints) {
  RagdollRig& r = rig(GetParam().hinges);
  frames(5);
  animator->setEnabled(false);
  frames(180);
  EXPECT_TRUE(r.limp());
  for (size_t i = 0; i < bones.size(); ++i) {
    EXPECT_LT(bones[i]->position().y, 0.6f) << "bone " << i << " lies on the floor";
    EXPECT_GT(bones[i]->position().y, 0.0f) << "bone " << i << " stays above the floor";
  }
  for (size_t i = 1; i < bones.size(); ++i)
    EXPECT_NEAR(glm::distance(bones[i]->position(), bones[i - 1]->position()), 1.0f, 0.1f) << "link " << i;
  EXPECT_LT(r.largestJointGap(), 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Joints, RagdollFalls,
                         ::testing::Values(FallCase{"coneTwist", {}}, FallCase{"hingedMiddle", {"A", "B"}}));

TEST_F(RagdollChain, SwitchingTheAnimatorOnAgainHoldsTheBonesWhereTheyAre) {
  RagdollRig& r = rig();
  animator->setEnabled(false);
  frames(10);
  animator->setEnabled(true);
  frames(1);
  EXPECT_FALSE(r.limp());
  const glm::vec3 held = bones[3]->position();
  frames(60);
  EXPECT_LT(glm::distance(bones[3]->position(), held), 1e-4f);
}

TEST_F(RagdollChain, DisablingTheRigRemovesItsBodies) {
  rig();
  frames(1);
  const glm::vec3 b = bones[2]->position();
  EXPECT_FALSE(PhysicsSystem::get().world().overlapSphere(b, 0.05f, kAllLayers).empty());
  rig_->setEnabled(false);
  EXPECT_EQ(rig_->boneCount(), 0);
  EXPECT_TRUE(PhysicsSystem::get().world().overlapSphere(b, 0.05f, kAllLayers).empty());
}

TEST_F(RagdollChain, BonesLeaveRayCastsAlone) {
  rig();
  frames(1);
  EXPECT_FALSE(Physics::raycast({2, 2, -5}, {0, 0, 1}, 20));
}

}  // namespace
}  // namespace tp::test
