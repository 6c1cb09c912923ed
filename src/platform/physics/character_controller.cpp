// SPDX-License-Identifier: MIT
#include "platform/physics/character_controller.h"

#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/physics/physics_system.h"
#include "platform/reflect/registry.h"

namespace tp {

// Describes an upright capsule from the component's fields and carries out explicit moves through
// the physics world. A move syncs the collider, lets the world resolve the motion, then copies the
// resulting position back to the node. Contact flags, ground state and velocity are kept from that
// result for callers to read afterwards.
ShapeDesc CharacterController::shape() const {
  ShapeDesc s;
  s.kind = ShapeKind::Capsule;
  s.center = center;
  s.radius = radius;
  s.height = height;
  s.direction = 1;
  return s;
}

CollisionFlags CharacterController::move(glm::vec3 motion) {
  PhysicsSystem* p = PhysicsSystem::find();
  if (!p || !worldId()) {
    // Switched off: it moves without collisions, as the node would.
    node().setPosition(node().position() + motion);
    flags_ = CollisionFlags::None;
    grounded_ = false;
    return flags_;
  }
  p->sync(*this);  // code may have moved the node since the last step
  CharacterMoveSettings settings;
  settings.skinWidth = skinWidth;
  settings.slopeLimit = slopeLimit;
  CharacterMoveResult r = p->world().moveCharacter(worldId(), motion, settings);
  // Taken from the world rather than from position + motion, since a blocked or sliding move ends
  // somewhere else.
  node().setPosition(p->world().pose(worldId()).position);
  flags_ = CollisionFlags::None;
  if (r.sides) flags_ = flags_ | CollisionFlags::Sides;
  if (r.above) flags_ = flags_ | CollisionFlags::Above;
  if (r.below) flags_ = flags_ | CollisionFlags::Below;
  grounded_ = r.below;
  const double dt = Time::deltaTime();
  // Uses the distance really covered, not the one asked for: 0.1 units in a 0.02 s frame give 5
  // units per second. A zero frame time gives zero velocity.
  velocity_ = dt > 0 ? r.moved / static_cast<float>(dt) : glm::vec3(0);
  return flags_;
}

void CharacterController::bind(Binder<CharacterController>& b) {
  bindCollider(b);
  b.field("center", &CharacterController::center)
      .field("radius", &CharacterController::radius)
      .field("height", &CharacterController::height)
      .field("slopeLimit", &CharacterController::slopeLimit)
      .field("skinWidth", &CharacterController::skinWidth);
}

TP_REGISTER_COMPONENT(CharacterController);

}  // namespace tp
