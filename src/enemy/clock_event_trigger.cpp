// SPDX-License-Identifier: MIT
#include "enemy/clock_event_trigger.h"

#include "enemy/enemy_sight_new.h"
#include "platform/physics/collider.h"
#include "platform/reflect/registry.h"

// Hands the contact to a sequence, so the events and the blinding of the enemy come a frame later,
// outside the trigger callback.
void ClockEventTrigger::onTriggerEnter(tp::Collider& other) {
  if (other.gameObject().compareTag("Speed")) startSequence("invokefunction", invokefunction());
}

tp::Sequence ClockEventTrigger::invokefunction() {
  co_await tp::nextFrame();
  TriggerEvents.invoke();
  // Looked up only after the events have fired, so it reflects whatever they did to the enemy.
  EnemySightNew* enemy = EnemySightNew::inst.get();
  if (!enemy) throw tp::MissingReference("no enemy to blind: EnemySightNew.inst is empty or was removed");
  enemy->startSequence("targetSetter");
}

void ClockEventTrigger::bind(tp::Binder<ClockEventTrigger>& b) {
  b.field("TriggerEvents", &ClockEventTrigger::TriggerEvents);
  b.sequence("invokefunction", &ClockEventTrigger::invokefunction);
}

TP_REGISTER_COMPONENT(ClockEventTrigger);
