// SPDX-License-Identifier: MIT
#include "enemy/hurdle_destroy.h"

#include "flow/require.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/collider.h"
#include "platform/reflect/registry.h"

// Lets the player's entry act on another object, the one in shark; the event fires after the body
// is released, and again on each later entry.
void hurdleDestroy::onTriggerEnter(tp::Collider& other) {
  if (!other.gameObject().compareTag("Player")) return;
  tp::Rigidbody& body = requireComponent<tp::Rigidbody>(requireField(shark, "shark"));
  // Clears a single bit: a body frozen in Y and in rotation keeps its rotation freeze.
  body.setConstraints(body.constraints() & ~tp::RigidbodyConstraints::FreezePositionY);
  triggerEvent.invoke();
}

void hurdleDestroy::bind(tp::Binder<hurdleDestroy>& b) {
  b.field("triggerEvent", &hurdleDestroy::triggerEvent).field("shark", &hurdleDestroy::shark);
}

TP_REGISTER_COMPONENT(hurdleDestroy);
