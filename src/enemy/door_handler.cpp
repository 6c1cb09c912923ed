// SPDX-License-Identifier: MIT
#include "enemy/door_handler.h"

#include "flow/require.h"
#include "interaction/action_button_zone.h"
#include "platform/anim/animator.h"
#include "platform/reflect/registry.h"

// Sends both trigger callbacks through playFor, which filters by tag, so entering and leaving
// differ only in the animation state they name.
void doorHandler::onTriggerEnter(tp::Collider& other) { playFor(other, "AutomaticDoor"); }

void doorHandler::onTriggerExit(tp::Collider& other) { playFor(other, "AutomaticDoor1"); }

void doorHandler::playFor(const tp::Collider& other, const char* state) {
  // The tag test comes first, so anim is required only when a matching object passes.
  if (ActionButtonZone::hasTag(other, "Player") || ActionButtonZone::hasTag(other, "in"))
    requireField(anim, "anim").play(state);
}

void doorHandler::bind(tp::Binder<doorHandler>& b) { b.field("anim", &doorHandler::anim); }

TP_REGISTER_COMPONENT(doorHandler);
