// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/engine_system.h"
#include "platform/core/ref.h"
#include "platform/physics/physics_world.h"

namespace tp {

class Collider;
class GameObject;
class Collider2D;
class Rigidbody;

/// The physics step of the frame, between the scene and the world.
///
/// Each fixed step (after every fixedUpdate):
///  1. every enabled collider of an active object takes its node's world pose,
///     scale and layer (only those whose node, an ancestor or the layer was
///     written since, or that were switched on or queued: the rest cost nothing); a collider under a Rigidbody (on its object or an
///     ancestor) is carried by that body, kinematic bodies move to their
///     node's pose, dynamic ones are put there only if game code moved the node;
///  2. the world steps, and dynamic bodies write their poses back to their nodes;
///  3. trigger events go out for pairs with a trigger whose shapes overlap,
///     except pairs of two fixtures (colliders with no rigid body, not a
///     character controller, never moved since the scene placed them: a zone
///     laid over a wall hears nothing from it): exits, then enters, then
///     stays (enter on an overlap's first step, stay on the next); within each, by
///     the creation order of the pair's colliders. For one contact of
///     colliders A (the first switched on) and B, the receivers are, in order:
///     every component of A's object, of the object of A's rigid body (when
///     another object), of B's object, of B's rigid body's object; A's side
///     is told about B, B's side about A. "Created" counts from a collider's
///     first switch-on. Each call is guarded. A contact whose collider was
///     switched off by an earlier call is dropped; once a contact's delivery
///     has begun both sides hear it (unless a collider is destroyed);
///  4. the 2D colliders' trigger events go out the same way (see Collider2D).
class PhysicsSystem : public EngineSystem {
 public:
  PhysicsSystem();
  ~PhysicsSystem() override;

  /// The running engine's physics (created on first use).
  static PhysicsSystem& get() { return Engine::current().system<PhysicsSystem>(); }
  /// Null when no engine runs or it has no physics yet.
  static PhysicsSystem* find();

  FramePhase phase() const override { return FramePhase::Physics; }
  void fixedStep(double dt) override;

  PhysicsWorld& world() { return world_; }

  // Used by the components.
  ColliderId add(Collider& collider);
  void remove(Collider& collider);
  /// Brings one collider up to date with its node now (pose, shape, layer, body).
  void sync(Collider& collider);
  /// Syncs the collider at the next step; colliders not queued cost nothing there.
  void queueSync(Collider& collider);
  Collider* colliderOf(ColliderId id) const;
  void add(Rigidbody& body);
  void remove(Rigidbody& body);
  void add(Collider2D& collider);
  void remove(Collider2D& collider);

  /// The collision group of an object's own colliders: members never touch each other.
  static std::uint64_t groupOf(const GameObject& object) { return reinterpret_cast<std::uintptr_t>(&object); }

  /// The registered colliders (enabled, on active objects), in creation order.
  std::vector<Collider*> colliders() const;
  const std::vector<Rigidbody*>& rigidbodies() const { return bodies_; }

 private:
  void syncAll();
  std::vector<Collider*> collidersUnder(Node& top) const;
  static void nodeChanged(Node& node);
  void writeBack();
  void dispatch3D();
  void dispatch2D();
  Rigidbody* enclosingBody(const Collider& collider) const;
  Rigidbody* bodyCarrying(const Collider& collider) const;
  bool heard(const Collider& collider, unsigned char callback) const;
  bool ridesOwnBody(const Collider& collider) const;
  static void noteShapeProblem(Collider& collider, const std::string& problem);  // logs a new one  // as Collider::attachedRigidbody
  void indexBodies();

  PhysicsWorld world_;
  std::vector<Ref<Collider>> byIndex_;  // ColliderId.index -> collider
  std::vector<Rigidbody*> bodies_;      // registered bodies (they unregister on disable)
  std::vector<std::pair<const Node*, Rigidbody*>> bodyNodes_;
  std::vector<Ref<Collider>> queued_;   // colliders to sync at the next step
  BodyId writingBack_;                  // the body whose pose goes to its node now
  std::vector<Ref<Collider>> due_;      // the ones being synced now
  std::vector<Collider2D*> colliders2D_;
  std::vector<ContactEvent> dispatching_;  // storage for dispatch3D's copy of the step's events
  std::uint64_t next2DSerial_ = 1;
  std::uint64_t nextOrder_ = 1;
  struct Impl2D;
  std::unique_ptr<Impl2D> impl2D_;
};

}  // namespace tp
