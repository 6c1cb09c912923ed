// SPDX-License-Identifier: MIT
#include "enemy/door_open_close.h"

#include "flow/game_manager.h"
#include "flow/require.h"
#include "interaction/action_button_zone.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/reflect/registry.h"
#include "platform/ui/button.h"

// Offers the player a button in the trigger zone and swings a door when it is pressed. start
// fetches the level's shared button, which must happen before a generic door can offer it. A press
// runs doorcloseopen, and this, doorOpen and doorClose all end in swing, the one place that
// changes doorstate. The playerInside_ flag, kept by the two trigger callbacks, tells swing
// whether a button needs a new label.
void DoorOpenClose::start() { actionbtn = ActionButtonZone::levelButton(); }

void DoorOpenClose::onTriggerEnter(tp::Collider& other) {
  if (!ActionButtonZone::hasTag(other, "Player")) return;
  playerInside_ = true;
  if (mode == Mode::generic) ActionButtonFunction(actionbtn);
  else if (mode == Mode::fridge) ActionButtonFunction1(fridgeButton);
}

void DoorOpenClose::onTriggerExit(tp::Collider& other) {
  if (!ActionButtonZone::hasTag(other, "Player")) return;
  playerInside_ = false;
  ActionButtonZone::hide(requireField(actionbtn, "actionbtn"));
  // The fridge's own button would otherwise stay on screen, bound to a door left behind.
  if (mode == Mode::fridge) ActionButtonZone::hide(requireField(fridgeButton, "fridgeButton"));
}

void DoorOpenClose::ActionButtonFunction(tp::Ref<tp::Button>) {
  // The callback holds a Ref to this door rather than a bare this, since the button can outlive
  // the zone's offer.
  ActionButtonZone::offer(requireField(actionbtn, "actionbtn"), *this,
                          [self = tp::Ref<DoorOpenClose>(this)] { self->doorcloseopen(); }, doorstate);
}

void DoorOpenClose::ActionButtonFunction1(tp::Ref<tp::Button>) {
  ActionButtonZone::offer(requireField(fridgeButton, "fridgeButton"), *this,
                          [self = tp::Ref<DoorOpenClose>(this)] { self->doorcloseopen(); }, doorstate);
}

void DoorOpenClose::doorcloseopen() { swing(!doorstate); }

// The current state is not checked, so opening an open door plays its sound again.
void DoorOpenClose::doorOpen() { swing(true); }

void DoorOpenClose::doorClose() { swing(false); }

void DoorOpenClose::swing(bool open) {
  // The Animator comes first, so a missing door or Animator ends the swing before doorstate
  // changes.
  requireComponent<tp::Animator>(requireField(door, "door")).setBool("Open", open);
  doorstate = open;
  audiosource = &requireComponent<tp::AudioSource>(gameObject());
  audiosource->clip = open ? dooropen : doorclose;
  audiosource->play();
  // A direct doorOpen or doorClose can come while the player is elsewhere, when the shared button
  // may be serving another zone. The label uses doorstate, so it must follow the assignment above.
  if (playerInside_) ActionButtonZone::relabel(shownButton(), *this, doorstate);
}

tp::Button& DoorOpenClose::shownButton() {
  return mode == Mode::fridge ? requireField(fridgeButton, "fridgeButton") : requireField(actionbtn, "actionbtn");
}

void DoorOpenClose::bind(tp::Binder<DoorOpenClose>& b) {
  b.enumeration<Mode>("Mode", {{"generic", Mode::generic}, {"fridge", Mode::fridge}});
  // audiosource is left out because swing fetches it anew each time.
  b.field("doorstate", &DoorOpenClose::doorstate)
      .field("doorclose", &DoorOpenClose::doorclose)
      .field("dooropen", &DoorOpenClose::dooropen)
      .field("actionbtn", &DoorOpenClose::actionbtn)
      .field("fridgeButton", &DoorOpenClose::fridgeButton)
      .field("door", &DoorOpenClose::door)
      .field("mode", &DoorOpenClose::mode);
  b.op("ActionButtonFunction", &DoorOpenClose::ActionButtonFunction)
      .op("ActionButtonFunction1", &DoorOpenClose::ActionButtonFunction1)
      .op("doorcloseopen", &DoorOpenClose::doorcloseopen)
      .op("doorOpen", &DoorOpenClose::doorOpen)
      .op("doorClose", &DoorOpenClose::doorClose);
}

TP_REGISTER_COMPONENT(DoorOpenClose);
