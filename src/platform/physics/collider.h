// SPDX-License-Identifier: MIT
#pragma once
#include <string>

#include "platform/core/component.h"
#include "platform/physics/physics_world.h"
#include "platform/reflect/binder_fwd.h"

namespace tp {

class Rigidbody;

/// Base of the 3D colliders. The component's enabled flag switches it:
/// switched off (or its object deactivated) it ends its contacts without an
/// exit; switched on again it reports a fresh enter for whatever is inside.
/// Its layer is its object's layer. Its world pose follows its node each fixed
/// step; under a Rigidbody it moves with the body. Trigger contacts and their
/// order: see PhysicsSystem. Queries between steps see the poses of the last
/// step (plus any collider switched on since).
class Collider : public Component {
 public:
  bool isTrigger() const { return isTrigger_; }
  /// Changing the flag restarts the collider's contacts (as switching it off and on).
  void setIsTrigger(bool trigger);

  /// The Rigidbody carrying this collider (on its object or an ancestor), or null.
  Rigidbody* attachedRigidbody() const;

  /// The shape in the owner's local units; the world applies the node's scale.
  /// The next sync rebuilds the shape when its fields changed: a collider is
  /// synced in the step after it was switched on and whenever its node (or
  /// an ancestor) moved; call shapeChanged() after changing fields otherwise.
  virtual ShapeDesc shape() const = 0;
  void shapeChanged();
  /// False for colliders that move themselves (the character controller).
  virtual bool carriedByBodies() const { return true; }

  void onEnable() override;
  void onDisable() override;

  // Used by the physics system.
  ColliderId worldId() const { return id_; }
  void setWorldId(ColliderId id) { id_ = id; }
  ShapeDesc builtShape;      // the shape the world was last given
  std::string shapeProblem;  // the last one logged
  std::uint64_t order = 0;   // event order key, from the first switch-on
  bool everMoved = false;    // moved while on before, or between two switch-ons
  Pose lastPose;             // where it was when last switched off
  bool syncQueued = false;   // due for a sync at the next step
  bool onBodyNode = false;   // at its last sync, on the node of the body carrying it

 protected:
  template <class T>
  static void bindCollider(Binder<T>& b) {
    b.template property<bool>("isTrigger", &Collider::isTrigger, &Collider::setIsTrigger);
  }

 private:
  bool isTrigger_ = false;
  ColliderId id_;
};

}  // namespace tp
