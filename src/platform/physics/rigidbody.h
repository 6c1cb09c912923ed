// SPDX-License-Identifier: MIT
#pragma once
#include "platform/core/component.h"
#include "platform/physics/physics_world.h"
#include "platform/reflect/binder_fwd.h"

namespace tp {

/// A body moved by the physics step. It carries the colliders of its object
/// and of its descendants (those without a Rigidbody of their own).
/// Kinematic bodies follow their node and push dynamic ones; forces do not
/// move them. Dynamic bodies fall under gravity, collide with the scene's
/// solid colliders, and write their pose to their node after each step;
/// setting the node's pose from code puts the body there (velocity kept).
/// Values may be set before the body enters the world (e.g. in awake).
class Rigidbody : public Component {
 public:
  float mass() const { return desc_.mass; }
  /// Clamped to [1e-7, 1e9]; a non-number is refused with a warning.
  void setMass(float mass);
  bool isKinematic() const { return desc_.kinematic; }
  void setIsKinematic(bool kinematic);
  bool useGravity() const { return desc_.useGravity; }
  void setUseGravity(bool useGravity);
  /// The six freeze flags, read and written as one set.
  RigidbodyConstraints constraints() const { return desc_.constraints; }
  void setConstraints(RigidbodyConstraints constraints);
  /// Velocity shrinks by a factor exp(-drag) per second.
  float drag() const { return desc_.drag; }
  void setDrag(float drag);
  float angularDrag() const { return desc_.angularDrag; }
  void setAngularDrag(float drag);

  glm::vec3 velocity() const;
  void setVelocity(glm::vec3 velocity);
  glm::vec3 angularVelocity() const;
  void setAngularVelocity(glm::vec3 velocity);

  /// Force mode: over the next step the velocity gains force x step / mass.
  /// Ignored by kinematic bodies (and before the body is in the world).
  void addForce(glm::vec3 force, ForceMode mode = ForceMode::Force);

  void onEnable() override;
  void onDisable() override;
  static void bind(Binder<Rigidbody>& b);

  // Used by the physics system.
  BodyId worldId() const { return id_; }
  void setWorldId(BodyId id) { id_ = id; }
  const BodyDesc& desc() const { return desc_; }
  Pose lastWritten;  // the node pose the body last wrote or took

 private:
  BodyDesc desc_;
  BodyId id_;
};

}  // namespace tp
