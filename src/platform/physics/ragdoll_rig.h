// SPDX-License-Identifier: MIT
#pragma once
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/physics/physics_world.h"
#include "platform/reflect/binder_fwd.h"

namespace tp {

class Animator;

/// Makes a ragdoll of the node hierarchy below its object: every descendant
/// node is a bone with a capsule body (from its origin towards the mean of its
/// children, or `leafLength` along its up axis when it has none) held to its
/// parent bone by a joint at its origin: a hinge when its name is listed in
/// `hingeBones` (knees, elbows), else a cone-twist. The top bones hang from
/// nothing. Bones collide with the scene but not with each other nor with the
/// colliders of this object, and ray casts pass them (the ignore-ray-cast layer).
///
/// While the Animator on this object (or an ancestor) is active and enabled,
/// the bodies are kinematic and follow the animated bones each physics step.
/// Once it is switched off they turn dynamic: they fall under gravity, held by
/// their joints, and after each frame's physics the bones take their bodies'
/// poses. Switching the Animator on again makes them kinematic again.
///
/// Scene JSON: {"type": "RagdollRig", "boneRadius": 0.1, "leafLength": 0.3,
///   "boneMass": 3, "swingDegrees": 45, "twistDegrees": 30, "hingeBones": ["Knee"]}.
class RagdollRig : public Component {
 public:
  float boneRadius = 0.1f;
  float leafLength = 0.3f;
  float boneMass = 3.0f;
  float swingDegrees = 45.0f;
  float twistDegrees = 30.0f;
  std::vector<std::string> hingeBones;

  /// The bodies are dynamic (the animation is off).
  bool limp() const { return limp_; }
  int boneCount() const { return static_cast<int>(bones_.size()); }
  /// The joints' largest drift between their two frames, m.
  float largestJointGap() const;

  void onEnable() override;
  void onDisable() override;
  void fixedUpdate() override;
  void update() override;
  static void bind(Binder<RagdollRig>& b);

 private:
  struct Bone {
    Ref<Node> node;
    ColliderId collider;
    BodyId body;
    JointId joint;
    Pose placed;  // where its kinematic body was last put
  };
  void build();
  void addBone(Node& node, BodyId parent);
  void tearDown();
  bool animated() const;
  void setLimp(bool limp);

  std::vector<Bone> bones_;
  bool limp_ = false;
};

}  // namespace tp
