// SPDX-License-Identifier: MIT
#include "interaction/trigger_enter_event.h"

#include "flow/game_manager.h"
#include "flow/require.h"
#include "interaction/action_button_zone.h"
#include "platform/physics/shape_colliders.h"
#include "platform/reflect/registry.h"
#include "platform/ui/button.h"

// Runs a two-step event task for a zone, started by a button press in generic mode or directly by
// entry in fridge mode. Generic entry hands the action button a callback that goes through
// callCoRoutine to invokefunction; fridge entry calls callCoRoutine itself. The button found here
// is hidden at the start of the task in both modes, so a fridge zone needs it as well.
void TriggerEnterEvent::start() { actionbtn = ActionButtonZone::levelButton(); }

void TriggerEnterEvent::onTriggerEnter(tp::Collider& other) {
  if (mode == Mode::generic) {
    if (ActionButtonZone::hasTag(other, "Player")) ActionButtonFunction(actionbtn);
    return;
  }
  if (!ActionButtonZone::hasTag(other, "Cycle") && !ActionButtonZone::hasTag(other, "Player")) return;
  // Raised before the task starts, so the handlers in TriggerEvents and waitEvent already see this
  // entry counted.
  GameManager::instance->triggerCount += 1;
  callCoRoutine();
  requireComponent<tp::BoxCollider>(gameObject()).setEnabled(false);
}

void TriggerEnterEvent::onTriggerExit(tp::Collider& other) {
  // onTriggerEnter offers the button only in generic mode, so leaving a fridge zone has nothing of
  // its own to hide.
  if (mode != Mode::generic) return;
  if (ActionButtonZone::hasTag(other, "Player") || ActionButtonZone::hasTag(other, "Car"))
    ActionButtonZone::hide(*actionbtn);
}

void TriggerEnterEvent::ActionButtonFunction(tp::Ref<tp::Button>) {
  ActionButtonZone::offer(*actionbtn, *this, [self = tp::Ref<TriggerEnterEvent>(this)] { self->callCoRoutine(); });
}

void TriggerEnterEvent::callCoRoutine() { startSequence("invokefunction", invokefunction()); }
void TriggerEnterEvent::callCoRoutine1() { startSequence("invokefunction", invokefunction()); }

tp::Sequence TriggerEnterEvent::invokefunction() {
  ActionButtonZone::hide(*actionbtn);
  TriggerEvents.invoke();
  co_await tp::wait(waitTime);
  waitEvent.invoke();
}

void TriggerEnterEvent::bind(tp::Binder<TriggerEnterEvent>& b) {
  b.enumeration<Mode>("Mode", {{"generic", Mode::generic}, {"fridge", Mode::fridge}});
  b.field("mode", &TriggerEnterEvent::mode)
      .field("TriggerEvents", &TriggerEnterEvent::TriggerEvents)
      .field("waitEvent", &TriggerEnterEvent::waitEvent)
      .field("waitTime", &TriggerEnterEvent::waitTime);
  b.op("callCoRoutine", &TriggerEnterEvent::callCoRoutine)
      .op("callCoRoutine1", &TriggerEnterEvent::callCoRoutine1)
      .op("ActionButtonFunction", &TriggerEnterEvent::ActionButtonFunction);
  b.sequence("invokefunction", &TriggerEnterEvent::invokefunction);
}

TP_REGISTER_COMPONENT(TriggerEnterEvent);
