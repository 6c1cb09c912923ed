// SPDX-License-Identifier: MIT
#pragma once
#include "platform/core/component.h"
#include "platform/reflect/binder_fwd.h"
#include "platform/reflect/event_list.h"

namespace tp {
class Button;
}  // namespace tp

/// A task zone with two modes.
/// - generic: the action-button zone (ActionButtonZone); a press of the
///   button runs the task. Leaving, for a "Player" or a "Car", hides it.
/// - fridge: a "Player" or "Cycle" entering adds 1 to the level's
///   triggerCount, runs the task at once and switches the zone's box
///   collider off, so it fires once.
/// The task ("invokefunction"): hide the action button, fire TriggerEvents,
/// wait waitTime seconds of scaled time, fire waitEvent.
///
/// Scene data: {"type": "TriggerEnterEvent", "mode": "fridge", "TriggerEvents": [...],
///              "waitEvent": [...], "waitTime": 1.5}
class TriggerEnterEvent : public tp::Component {
 public:
  enum class Mode { generic = 0, fridge = 1 };

  Mode mode = Mode::generic;
  tp::EventList TriggerEvents;
  tp::EventList waitEvent;
  float waitTime = 0;

  /// Both start the task; the button is bound to callCoRoutine.
  void callCoRoutine();
  void callCoRoutine1();
  /// Binds the action button to this zone; `action` is not used.
  void ActionButtonFunction(tp::Ref<tp::Button> action);

  void start() override;
  void onTriggerEnter(tp::Collider& other) override;
  void onTriggerExit(tp::Collider& other) override;
  static void bind(tp::Binder<TriggerEnterEvent>& b);

 private:
  tp::Sequence invokefunction();

  tp::Ref<tp::Button> actionbtn;
};
