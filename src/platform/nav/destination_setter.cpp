// SPDX-License-Identifier: MIT
#include "platform/nav/destination_setter.h"

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/nav/nav_system.h"
#include "platform/reflect/registry.h"

namespace tp {

// Registers itself with the navigation system while enabled and hands its target's position to the
// agent whenever apply is called.
TP_REGISTER_COMPONENT(AIDestinationSetter);

void AIDestinationSetter::bind(Binder<AIDestinationSetter>& b) { b.field("target", &AIDestinationSetter::target); }

void AIDestinationSetter::onEnable() { NavSystem::get().add(*this); }

void AIDestinationSetter::onDisable() {
  // Uses find because there may be no navigation system left to leave.
  if (NavSystem* system = NavSystem::find()) system->remove(*this);
}

void AIDestinationSetter::apply() {
  if (!target) return;
  // Looked up again while still empty, so an agent added later is picked up even after the
  // warning.
  if (!agent_) agent_ = Ref<NavMeshAgent>(getComponent<NavMeshAgent>());
  if (!agent_) {
    if (!warned_) warning(gameObject().name() + ": AIDestinationSetter has no NavMeshAgent to steer");
    warned_ = true;
    return;
  }
  agent_->setDestination(target->position());
}

}  // namespace tp
