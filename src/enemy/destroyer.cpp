// SPDX-License-Identifier: MIT
#include "enemy/destroyer.h"

#include "platform/core/game_object.h"
#include "platform/physics/collider.h"
#include "platform/reflect/registry.h"

// Checks no tag, so whatever enters loses its whole object; there is no field to tune this.
void DESTROYER::onTriggerEnter(tp::Collider& other) { tp::GameObject::destroy(other.gameObject()); }

void DESTROYER::bind(tp::Binder<DESTROYER>&) {}

TP_REGISTER_COMPONENT(DESTROYER);
