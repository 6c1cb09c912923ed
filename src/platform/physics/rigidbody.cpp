// SPDX-License-Identifier: MIT
#include "platform/physics/rigidbody.h"

#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/physics/physics_system.h"
#include "platform/reflect/registry.h"

namespace tp {
namespace {
// Keeps a body's settings in desc_ and forwards changes to the physics world while id_ names a
// body there. This helper returns null for an unset id or when there is no physics system, and
// every forwarding call checks for that. Settings are stored before they are forwarded, so they
// hold without a body. Velocities and forces are not stored: without a body, reads give zero and
// writes are dropped.
PhysicsWorld* worldOf(BodyId id) {
  PhysicsSystem* p = id ? PhysicsSystem::find() : nullptr;
  return p ? &p->world() : nullptr;
}
}  // namespace

void Rigidbody::setMass(float mass) {
  // Tested before the clamp because std::clamp lets NaN through. Infinity is refused here too,
  // rather than cut to 1e9.
  if (!std::isfinite(mass)) {
    warning("Rigidbody on '" + gameObject().name() + "': mass is not a number; kept " + std::to_string(desc_.mass));
    return;
  }
  // Zero and negative masses become 1e-7, so the stored mass is always positive.
  desc_.mass = std::clamp(mass, 1e-7f, 1e9f);
  if (auto* w = worldOf(id_)) w->setMass(id_, desc_.mass);
}

void Rigidbody::setIsKinematic(bool kinematic) {
  desc_.kinematic = kinematic;
  if (auto* w = worldOf(id_)) w->setKinematic(id_, kinematic);
}

void Rigidbody::setUseGravity(bool useGravity) {
  desc_.useGravity = useGravity;
  if (auto* w = worldOf(id_)) w->setUseGravity(id_, useGravity);
}

void Rigidbody::setConstraints(RigidbodyConstraints constraints) {
  // The mask drops any bit outside the six freeze flags, so constraints() never reports one.
  desc_.constraints = constraints & RigidbodyConstraints::FreezeAll;
  if (auto* w = worldOf(id_)) w->setConstraints(id_, desc_.constraints);
}

void Rigidbody::setDrag(float drag) {
  // Negative drag becomes 0, and so do NaN and infinity; unlike setMass, a bad number replaces the
  // old value and gives no warning.
  desc_.drag = std::isfinite(drag) ? std::max(0.0f, drag) : 0.0f;
  // The world takes both dampings in one call, so the stored angular value goes along unchanged.
  if (auto* w = worldOf(id_)) w->setDrag(id_, desc_.drag, desc_.angularDrag);
}

void Rigidbody::setAngularDrag(float drag) {
  desc_.angularDrag = std::isfinite(drag) ? std::max(0.0f, drag) : 0.0f;
  if (auto* w = worldOf(id_)) w->setDrag(id_, desc_.drag, desc_.angularDrag);
}

glm::vec3 Rigidbody::velocity() const {
  auto* w = worldOf(id_);
  return w ? w->velocity(id_) : glm::vec3(0);
}

void Rigidbody::setVelocity(glm::vec3 v) {
  if (auto* w = worldOf(id_)) w->setVelocity(id_, v);
}

glm::vec3 Rigidbody::angularVelocity() const {
  auto* w = worldOf(id_);
  return w ? w->angularVelocity(id_) : glm::vec3(0);
}

void Rigidbody::setAngularVelocity(glm::vec3 v) {
  if (auto* w = worldOf(id_)) w->setAngularVelocity(id_, v);
}

void Rigidbody::addForce(glm::vec3 force, ForceMode mode) {
  // Nothing is queued: a force given before the body exists is lost, not applied later.
  if (auto* w = worldOf(id_)) w->addForce(id_, force, mode);
}

void Rigidbody::onEnable() { PhysicsSystem::get().add(*this); }

void Rigidbody::onDisable() {
  if (PhysicsSystem* p = PhysicsSystem::find()) p->remove(*this);
  // Cleared only after remove has returned, so the id is still readable during that call. From
  // here on setters change desc_ alone.
  id_ = {};
}

void Rigidbody::bind(Binder<Rigidbody>& b) {
  using C = RigidbodyConstraints;
  // The last three names are combinations of the single-axis flags, offered as shorthands beside
  // them.
  b.flagEnumeration<C>("RigidbodyConstraints", {{"None", C::None},
                                                {"FreezePositionX", C::FreezePositionX},
                                                {"FreezePositionY", C::FreezePositionY},
                                                {"FreezePositionZ", C::FreezePositionZ},
                                                {"FreezeRotationX", C::FreezeRotationX},
                                                {"FreezeRotationY", C::FreezeRotationY},
                                                {"FreezeRotationZ", C::FreezeRotationZ},
                                                {"FreezePosition", C::FreezePosition},
                                                {"FreezeRotation", C::FreezeRotation},
                                                {"FreezeAll", C::FreezeAll}});
  b.enumeration<ForceMode>("ForceMode", {{"Force", ForceMode::Force},
                                         {"Impulse", ForceMode::Impulse},
                                         {"Acceleration", ForceMode::Acceleration},
                                         {"VelocityChange", ForceMode::VelocityChange}});
  // Registered through the setters rather than as raw fields, so values set by reflection are also
  // clamped or masked and reach a live body.
  b.property<float>("mass", &Rigidbody::mass, &Rigidbody::setMass)
      .property<bool>("isKinematic", &Rigidbody::isKinematic, &Rigidbody::setIsKinematic)
      .property<bool>("useGravity", &Rigidbody::useGravity, &Rigidbody::setUseGravity)
      .property<RigidbodyConstraints>("constraints", &Rigidbody::constraints, &Rigidbody::setConstraints)
      .property<float>("drag", &Rigidbody::drag, &Rigidbody::setDrag)
      .property<float>("angularDrag", &Rigidbody::angularDrag, &Rigidbody::setAngularDrag)
      .op("isKinematic", &Rigidbody::setIsKinematic)
      .op("useGravity", &Rigidbody::setUseGravity);
}

TP_REGISTER_COMPONENT(Rigidbody);

}  // namespace tp
