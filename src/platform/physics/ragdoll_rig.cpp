// SPDX-License-Identifier: MIT
#include "platform/physics/ragdoll_rig.h"

#include <algorithm>

#include <glm/gtx/quaternion.hpp>

#include "platform/anim/animator.h"
#include "platform/core/game_object.h"
#include "platform/physics/physics_system.h"
#include "platform/reflect/registry.h"

namespace tp {
namespace {

// Builds one capsule body per active descendant node, joins each to its parent bone and keeps
// nodes and bodies in step. Enabling builds the whole set with kinematic bodies, and disabling
// removes it. Each fixedUpdate looks again at whether an Animator is active: if so, poses go from
// nodes to bodies, otherwise the bodies turn dynamic and update carries poses from bodies to
// nodes. The limp_ flag picks the direction, and bones_ lists parents before their children.
Pose nodePose(const Node& n) { return {n.position(), n.rotation()}; }

/// The turn that takes +y onto `direction` (both in the bone's frame).
glm::quat alongY(glm::vec3 direction) {
  const float length = glm::length(direction);
  // Written as a negated test so that a NaN length also ends in the identity turn instead of a
  // division.
  if (!(length > 1e-6f)) return glm::quat(1, 0, 0, 0);
  return glm::rotation(glm::vec3(0, 1, 0), direction / length);
}

}  // namespace

TP_REGISTER_COMPONENT(RagdollRig);

void RagdollRig::bind(Binder<RagdollRig>& b) {
  b.field("boneRadius", &RagdollRig::boneRadius)
      .field("leafLength", &RagdollRig::leafLength)
      .field("boneMass", &RagdollRig::boneMass)
      .field("swingDegrees", &RagdollRig::swingDegrees)
      .field("twistDegrees", &RagdollRig::twistDegrees)
      .field("hingeBones", &RagdollRig::hingeBones);
}

void RagdollRig::onEnable() { build(); }
void RagdollRig::onDisable() { tearDown(); }

bool RagdollRig::animated() const {
  const Animator* a = gameObject().getComponentInParent<Animator>();
  return a && a->isActiveAndEnabled();
}

void RagdollRig::build() {
  tearDown();
  // The object's own node gets no bone. An inactive child is skipped together with everything
  // below it.
  for (Node* child : node().children())
    if (child->gameObject().activeSelf()) addBone(*child, {});
  // Must match the kinematic bodies addBone just made, since setLimp returns early when the flag
  // already agrees.
  limp_ = false;
  if (!animated()) setLimp(true);
}

void RagdollRig::addBone(Node& bone, BodyId parent) {
  PhysicsWorld& world = PhysicsSystem::get().world();
  const Pose pose = nodePose(bone);
  // The bone's segment, in its own (unscaled) frame.
  glm::vec3 tip(0, leafLength, 0);
  int live = 0;
  glm::vec3 sum(0);
  for (Node* child : bone.children())
    if (child->gameObject().activeSelf()) {
      // World offset turned back into the bone's frame. Node scale is already in the positions, so
      // tip is in world units.
      sum += glm::inverse(pose.rotation) * (child->position() - pose.position);
      ++live;
    }
  // Children at (0.3, 0, 0) and (-0.3, 0, 0) average to zero, which gives no direction, so the
  // leafLength tip stays.
  if (live > 0 && glm::length(sum / float(live)) > 1e-4f) tip = sum / float(live);

  ColliderDesc shape;
  shape.shape.kind = ShapeKind::Capsule;
  shape.shape.radius = boneRadius;
  // The height includes both caps: a 0.4 tip with radius 0.1 gives 0.6, and the cap centres lie on
  // the two joints.
  shape.shape.height = glm::length(tip) + 2 * boneRadius;
  shape.pose = pose;
  shape.group = PhysicsSystem::groupOf(gameObject());
  shape.layer = kIgnoreRaycastLayer;  // a limp body never blocks sight; rays name no bone
  Bone b;
  b.node = Ref<Node>(&bone);
  b.placed = pose;
  b.collider = world.addCollider(shape);
  BodyDesc body;
  body.mass = boneMass;
  body.kinematic = true;
  body.pose = pose;
  body.angularDrag = 0.5f;
  b.body = world.addBody(body);
  // The capsule is centred on its owner, so the owner sits halfway along the bone with its y axis
  // turned onto it.
  world.attach(b.collider, b.body, Pose{tip * 0.5f, alongY(tip)});
  if (parent) {
    JointDesc joint;
    joint.parent = parent;
    joint.child = b.body;
    const bool hinge = std::find(hingeBones.begin(), hingeBones.end(), bone.gameObject().name()) != hingeBones.end();
    // Both kinds share the frame below. A hinge turns about its z axis, which for a tip along +y
    // is the bone's own z, and keeps JointDesc's default limits.
    joint.kind = hinge ? JointKind::Hinge : JointKind::ConeTwist;
    // Cone-twist twists about the frame's x axis: lay it along the bone.
    joint.frame = Pose{pose.position, pose.rotation * alongY(tip) * glm::angleAxis(glm::half_pi<float>(), glm::vec3(0, 0, 1))};
    joint.swingDegrees = swingDegrees;
    joint.twistDegrees = twistDegrees;
    b.joint = world.addJoint(joint);
  }
  // Added before the recursion, so a parent always precedes its children; update relies on this
  // order.
  bones_.push_back(b);
  const BodyId self = b.body;
  for (Node* child : bone.children())
    if (child->gameObject().activeSelf()) addBone(*child, self);
}

void RagdollRig::tearDown() {
  // The bone list is cleared even when there is no physics system left to remove things from.
  PhysicsSystem* p = PhysicsSystem::find();
  if (p)
    for (auto it = bones_.rbegin(); it != bones_.rend(); ++it) {
      p->world().removeJoint(it->joint);
      p->world().removeBody(it->body);
      p->world().removeCollider(it->collider);
    }
  bones_.clear();
}

void RagdollRig::setLimp(bool limp) {
  if (limp == limp_) return;
  limp_ = limp;
  PhysicsWorld& world = PhysicsSystem::get().world();
  for (Bone& b : bones_) {
    // Done while the body is still dynamic, so it jumps to the node at once; a kinematic one would
    // sweep there during the next step and push others.
    if (!limp && b.node) world.setBodyPose(b.body, b.placed = nodePose(*b.node));
    world.setKinematic(b.body, !limp);
  }
}

void RagdollRig::fixedUpdate() {
  setLimp(!animated());
  if (limp_) return;
  PhysicsWorld& world = PhysicsSystem::get().world();
  // A bone the animation holds still (several steps of one frame, a held pose) is not placed again.
  for (Bone& b : bones_)
    if (b.node)
      if (const Pose p = nodePose(*b.node); !(p == b.placed)) world.setBodyPose(b.body, b.placed = p);
}

void RagdollRig::update() {
  if (!limp_) return;
  PhysicsWorld& world = PhysicsSystem::get().world();
  // Parents come before their children, so each bone's world pose sticks.
  for (const Bone& b : bones_)
    if (b.node) {
      const Pose p = world.bodyPose(b.body);
      b.node->setPositionAndRotation(p.position, p.rotation);
    }
}

float RagdollRig::largestJointGap() const {
  PhysicsSystem* p = PhysicsSystem::find();
  float gap = 0;
  if (p)
    for (const Bone& b : bones_) gap = std::max(gap, p->world().jointGap(b.joint));
  return gap;
}

}  // namespace tp
