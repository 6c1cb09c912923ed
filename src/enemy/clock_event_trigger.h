// SPDX-License-Identifier: MIT
#pragma once
#include "platform/core/component.h"
#include "platform/reflect/binder_fwd.h"
#include "platform/reflect/event_list.h"

/// The clock zone: each object tagged "Speed" entering starts a run of
/// "invokefunction", which waits one frame, fires TriggerEvents and then
/// blinds the enemy (EnemySightNew.inst's "targetSetter": no sight for 3 s,
/// heading back to its patrol point). Without a live enemy the run stops
/// there with one line; the events have fired.
class ClockEventTrigger : public tp::Component {
 public:
  tp::EventList TriggerEvents;

  void onTriggerEnter(tp::Collider& other) override;
  static void bind(tp::Binder<ClockEventTrigger>& b);

 private:
  tp::Sequence invokefunction();
};
