// SPDX-License-Identifier: MIT
#include "interaction/cloth_shop_events.h"

#include "interaction/action_button_zone.h"
#include "platform/reflect/registry.h"
#include "platform/ui/button.h"

// Runs a two-stage event task from the level's shared action button, with a timed gap between the
// stages. Entering the zone binds the button, a press starts the sequence, and leaving hides the
// button. The button is fetched once at start, so GameManager must have its instance and
// ActionButton by then.
void clothShopEvents::start() { actionbtn = ActionButtonZone::levelButton(); }

void clothShopEvents::onTriggerEnter(tp::Collider& other) {
  if (ActionButtonZone::hasTag(other, "Player")) ActionButtonFunction(actionbtn);
}

void clothShopEvents::onTriggerExit(tp::Collider& other) {
  if (ActionButtonZone::hasTag(other, "Player")) ActionButtonZone::hide(*actionbtn);
}

// Uses the stored button whatever is passed in, so a call from scene data offers the same one as a
// trigger entry.
void clothShopEvents::ActionButtonFunction(tp::Ref<tp::Button>) {
  ActionButtonZone::offer(*actionbtn, *this, [self = tp::Ref<clothShopEvents>(this)] { self->callCoRoutine(); });
}

// The handler bound to the button ends here, and being a registered operation, it can also start
// the task without a press.
void clothShopEvents::callCoRoutine() { startSequence("invokefunction", invokefunction()); }

tp::Sequence clothShopEvents::invokefunction() {
  // Hidden before the events and the wait, so the button cannot be pressed again meanwhile unless
  // something shows it anew.
  ActionButtonZone::hide(*actionbtn);
  TriggerEvents.invoke();
  co_await tp::wait(waitTime);
  // Both lists fire without a pause between them, `waitEvent` first.
  waitEvent.invoke();
  waitEvents1.invoke();
}

void clothShopEvents::bind(tp::Binder<clothShopEvents>& b) {
  b.field("TriggerEvents", &clothShopEvents::TriggerEvents)
      .field("waitEvent", &clothShopEvents::waitEvent)
      .field("waitEvents1", &clothShopEvents::waitEvents1)
      .field("waitTime", &clothShopEvents::waitTime)
      .field("waitTime1", &clothShopEvents::waitTime1);
  b.op("callCoRoutine", &clothShopEvents::callCoRoutine).op("ActionButtonFunction", &clothShopEvents::ActionButtonFunction);
  b.sequence("invokefunction", &clothShopEvents::invokefunction);
}

TP_REGISTER_COMPONENT(clothShopEvents);
