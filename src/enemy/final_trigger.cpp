// SPDX-License-Identifier: MIT
#include "enemy/final_trigger.h"

#include "flow/game_manager.h"
#include "flow/require.h"
#include "platform/physics/shape_colliders.h"
#include "platform/reflect/registry.h"

// Settles the race through two flags: each branch refuses once the other shark's flag is set, then
// closes the line and fires its event. While the flags stand, switching the zone on again can only
// repeat the result already reached.
void Finaltrigger::onTriggerEnter(tp::Collider& other) {
  if (other.gameObject().compareTag("SharkFace") && GameManager::instance->triggerCount == kRaceTriggerCount &&
      !otherShark) {
    playerShark = true;
    closeLine();
    // Fired last, so listeners find the flag set and the zone already off.
    winEvent.invoke();
  }
  if (other.gameObject().compareTag("shark") && !playerShark) {
    closeLine();
    otherShark = true;
    failEvent.invoke();
  }
}

void Finaltrigger::closeLine() { requireComponent<tp::BoxCollider>(gameObject()).setEnabled(false); }

void Finaltrigger::bind(tp::Binder<Finaltrigger>& b) {
  b.field("winEvent", &Finaltrigger::winEvent)
      .field("failEvent", &Finaltrigger::failEvent)
      .field("otherShark", &Finaltrigger::otherShark)
      .field("playerShark", &Finaltrigger::playerShark);
}

TP_REGISTER_COMPONENT(Finaltrigger);
