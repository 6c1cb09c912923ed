// SPDX-License-Identifier: MIT
#include "interaction/action_button_zone.h"

#include "flow/game_manager.h"
#include "interaction/action_label.h"
#include "platform/physics/collider.h"
#include "platform/tween/tween.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

// Lets many trigger zones share one on-screen button by rebinding and relabelling it each time a
// zone offers it. No record of the current zone is kept: the button's listener and its text are
// the only state, and relabel() reads the text to decide whether the zone still holds the button.
tp::Ref<tp::Button> ActionButtonZone::levelButton() { return GameManager::instance->ActionButton; }

void ActionButtonZone::offer(tp::Button& button, const tp::Component& zone, std::function<void()> press,
                             bool doorOpen) {
  button.gameObject().setActive(true);
  // Clearing comes before adding; otherwise one press would also run the previous zone's handler.
  button.onClick.removeAllListeners();
  button.onClick.addListener(std::move(press));
  // A button with no text below it is still offered, just without a label.
  if (tp::Text* label = button.gameObject().getComponentInChildren<tp::Text>(true)) label->text = labelFor(zone, doorOpen);
  pulse(button.gameObject());
}

// Matches against both of the zone's labels because the door has already swung: with "Open fridge"
// and "Close fridge", either is replaced, while a button reading "Use" is left alone.
void ActionButtonZone::relabel(tp::Button& button, const tp::Component& zone, bool doorOpen) {
  if (!button.gameObject().activeSelf()) return;
  tp::Text* label = button.gameObject().getComponentInChildren<tp::Text>(true);
  // A button another zone has offered since keeps that zone's label.
  if (!label || (label->text != labelFor(zone, false) && label->text != labelFor(zone, true))) return;
  label->text = labelFor(zone, doorOpen);
}

// An empty `text` gives the default even when `whileOpen` is filled; an empty `whileOpen` falls
// back to `text`.
std::string ActionButtonZone::labelFor(const tp::Component& zone, bool doorOpen) {
  const ActionLabel* own = zone.gameObject().getComponent<ActionLabel>();
  if (!own || own->text.empty()) return kDefaultLabel;
  return doorOpen && !own->whileOpen.empty() ? own->whileOpen : own->text;
}

void ActionButtonZone::pulse(tp::GameObject& button) {
  // Each offer starts the beat again from rest; the tween waits while the button is hidden.
  button.node().setLocalScale(glm::vec3(1));
  // Swells to 1.12 in 0.45 s and shrinks back in the same time, a beat of 0.9 s. Depth stays at 1.
  tp::Tween::scaleTo(button, {{"scale", glm::vec3(kPulseScale, kPulseScale, 1)},
                              {"time", kPulseSeconds},
                              {"easeType", "easeInOutSine"},
                              {"looptype", "pingPong"}});
}

void ActionButtonZone::hide(tp::Button& button) { button.gameObject().setActive(false); }

bool ActionButtonZone::hasTag(const tp::Collider& other, const char* tag) { return other.gameObject().compareTag(tag); }
