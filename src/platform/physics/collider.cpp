// SPDX-License-Identifier: MIT
#include "platform/physics/collider.h"

#include "platform/core/game_object.h"
#include "platform/physics/physics_system.h"
#include "platform/physics/rigidbody.h"

namespace tp {

// Ties a collider component to its record in the physics world through id_: enabling registers it,
// disabling removes it and clears the id, and shape changes wait in a queue for a sync.
void Collider::setIsTrigger(bool trigger) {
  if (isTrigger_ == trigger) return;
  isTrigger_ = trigger;
  if (PhysicsSystem* p = PhysicsSystem::find(); p && id_) p->world().setTrigger(id_, trigger);
}

Rigidbody* Collider::attachedRigidbody() const {
  PhysicsSystem* p = PhysicsSystem::find();
  if (!p || !id_) return nullptr;
  BodyId body = p->world().attachedBody(id_);
  if (!body) return nullptr;
  // attachedBody() gives only an id, so the component is found by a linear search.
  for (Rigidbody* r : p->rigidbodies())
    if (r->worldId() == body) return r;
  return nullptr;
}

void Collider::shapeChanged() {
  if (PhysicsSystem* p = PhysicsSystem::find()) p->queueSync(*this);
}

void Collider::onEnable() { PhysicsSystem::get().add(*this); }

void Collider::onDisable() {
  if (PhysicsSystem* p = PhysicsSystem::find()) p->remove(*this);
  id_ = {};
}

}  // namespace tp
