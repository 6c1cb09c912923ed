// SPDX-License-Identifier: MIT
#include "interaction/activator.h"

#include <string>

#include "interaction/action_button_zone.h"
#include "platform/core/log.h"
#include "platform/reflect/registry.h"
#include "platform/ui/button.h"

// Hands over items one press at a time and fires closing events when none remain. Entering the
// zone binds the button to Act(), and Act() moves the shared index `Items` through two parallel
// lists, swapping a waiting object for its taken form.
void Activator::start() { Startevents.invoke(); }

void Activator::onTriggerEnter(tp::Collider& other) {
  if (ActionButtonZone::hasTag(other, "Player")) ActionButtonFunction(FoodPickButton);
}

void Activator::onTriggerExit(tp::Collider& other) {
  if (ActionButtonZone::hasTag(other, "Player")) ActionButtonZone::hide(*FoodPickButton);
}

void Activator::ActionButtonFunction(tp::Ref<tp::Button>) {
  ActionButtonZone::offer(*FoodPickButton, *this, [self = tp::Ref<Activator>(this)] { self->Act(); });
}

void Activator::Act() {
  tp::log("PressButton");
  const int taken = static_cast<int>(PickFoods.size());
  if (Items < taken) {
    // `Items` is already known to be inside PickFoods, so only the second list needs its own bound
    // check.
    if (Items >= static_cast<int>(PickFoodFalse.size()))
      throw tp::MissingReference("PickFoodFalse has no entry " + std::to_string(Items) + " for its item");
    tp::GameObject& waiting = *PickFoodFalse[Items];
    // An inactive waiting form keeps the index where it is, so later items cannot be taken before
    // this one.
    if (waiting.activeInHierarchy()) {
      PickFoods[Items]->setActive(true);
      waiting.setActive(false);
      Items += 1;
      tp::log(std::to_string(Items));
    }
  }
  // Tested after the increment, so with two items the second press both takes the last one and
  // ends the task. With an empty list the first press ends it.
  if (Items == taken) {
    ActionButtonZone::hide(*FoodPickButton);
    Endevents.invoke();
  }
}

void Activator::bind(tp::Binder<Activator>& b) {
  b.field("Endevents", &Activator::Endevents)
      .field("Startevents", &Activator::Startevents)
      .field("FoodPickButton", &Activator::FoodPickButton)
      .field("PickFoods", &Activator::PickFoods)
      .field("PickFoodFalse", &Activator::PickFoodFalse);
  b.op("Act", &Activator::Act).op("ActionButtonFunction", &Activator::ActionButtonFunction);
}

TP_REGISTER_COMPONENT(Activator);
