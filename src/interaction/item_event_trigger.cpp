// SPDX-License-Identifier: MIT
#include "interaction/item_event_trigger.h"

#include <array>
#include <string>

#include "flow/game_manager.h"
#include "interaction/action_button_zone.h"
#include "interaction/dialogue_manager.h"
#include "platform/core/log.h"
#include "platform/reflect/registry.h"
#include "platform/ui/button.h"

// Runs timed event chains for a zone, after a button press or straight on entry, depending on the
// object's tag. The button looked up here is dereferenced when a numbered zone is entered, when
// the player leaves and when a task runs, so start has to come before those. In a numbered zone
// entry only offers the button, and its press reaches invokefunction through callCoRoutine; a
// place zone starts invokefunction1 itself and moves the level's shared triggerCount.
void itemEventTrigger::start() { actionbtn = ActionButtonZone::levelButton(); }

bool itemEventTrigger::isNumberedZone() const {
  static constexpr std::array<const char*, 5> kTags{"c1", "c2", "c3", "c4", "c5"};
  for (const char* tag : kTags)
    if (gameObject().compareTag(tag)) return true;
  return false;
}

void itemEventTrigger::onTriggerEnter(tp::Collider& other) {
  if (!ActionButtonZone::hasTag(other, "Player")) return;
  if (isNumberedZone()) {
    ActionButtonFunction(actionbtn);
    tp::log(gameObject().tag());
  } else if (gameObject().compareTag("place")) {
    startSequence("invokefunction1", invokefunction1());
  }
}

void itemEventTrigger::onTriggerExit(tp::Collider& other) {
  if (ActionButtonZone::hasTag(other, "Player")) ActionButtonZone::hide(*actionbtn);
}

void itemEventTrigger::ActionButtonFunction(tp::Ref<tp::Button>) {
  ActionButtonZone::offer(*actionbtn, *this, [self = tp::Ref<itemEventTrigger>(this)] { self->callCoRoutine(); });
}

void itemEventTrigger::callCoRoutine() { startSequence("invokefunction", invokefunction()); }

tp::Sequence itemEventTrigger::invokefunction() {
  ActionButtonZone::hide(*actionbtn);
  TriggerEvents.invoke();
  co_await tp::wait(waitTime);
  waitEvent.invoke();
  co_await tp::wait(waitTime1);
  afterWaitEvent.invoke();
}

tp::Sequence itemEventTrigger::invokefunction1() {
  // The branch is chosen from this copy, so a count that changes during the waits does not switch
  // it. A placing that starts at 3 takes the first branch and leaves 4 if nothing else counts
  // meanwhile; the next one then takes the closing branch.
  const int count = GameManager::instance->triggerCount;
  if (count < kLastPlacing) {
    ActionButtonZone::hide(*actionbtn);
    TriggerEvents.invoke();
    co_await tp::wait(waitTime);
    waitEvent.invoke();
    co_await tp::wait(waitTime1);
    afterWaitEvent.invoke();
    // Read again after the waits, because other components change the same count; writing back the
    // early copy plus one would lose their additions.
    int& shared = GameManager::instance->triggerCount;
    shared += 1;
    tp::log("trigger" + std::to_string(shared));
  } else if (count == kLastPlacing) {
    tp::log("trigger" + std::to_string(count));
    ActionButtonZone::hide(*actionbtn);
    TriggerEvents.invoke();
    co_await tp::wait(waitTime);
    waitEvent.invoke();
    co_await tp::wait(2);
    DialogueManager::instance->ShowObjectives("Congratulations you have done your work.");
    // Matches the 4 seconds for which ShowObjectives opens the panel, so the level completes only
    // after the message has had its time.
    co_await tp::wait(4);
    GameManager::instance->ActivityCompleted(0);
  }
}

void itemEventTrigger::bind(tp::Binder<itemEventTrigger>& b) {
  b.field("TriggerEvents", &itemEventTrigger::TriggerEvents)
      .field("waitEvent", &itemEventTrigger::waitEvent)
      .field("afterWaitEvent", &itemEventTrigger::afterWaitEvent)
      .field("waitTime", &itemEventTrigger::waitTime)
      .field("waitTime1", &itemEventTrigger::waitTime1);
  b.op("callCoRoutine", &itemEventTrigger::callCoRoutine).op("ActionButtonFunction", &itemEventTrigger::ActionButtonFunction);
  b.sequence("invokefunction", &itemEventTrigger::invokefunction).sequence("invokefunction1", &itemEventTrigger::invokefunction1);
}

TP_REGISTER_COMPONENT(itemEventTrigger);
