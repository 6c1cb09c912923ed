// SPDX-License-Identifier: MIT
#pragma once
#include "platform/core/component.h"
#include "platform/reflect/binder_fwd.h"
#include "platform/reflect/event_list.h"

/// A zone that runs its task once on entry of a "Player" or "Cycle" (its
/// box collider goes off first) and counts it in the level's triggerCount.
/// The task ("invokefunction"): fire TriggerEvents, wait waitTime, add 1 to
/// triggerCount; up to `counter` fire waitEvent, and at `counter` wait
/// waitTime again and fire endEvents; above it nothing more. Several such
/// zones with the same `counter` make the last of them end the chain.
class triggerController : public tp::Component {
 public:
  tp::EventList TriggerEvents;
  tp::EventList waitEvent;
  tp::EventList endEvents;
  float waitTime = 0;
  int counter = 0;

  /// Runs the task without an entry.
  void callCoRoutine();
  /// Puts `tr` at the world origin.
  void TransformReset(tp::Ref<tp::Node> tr);

  void onTriggerEnter(tp::Collider& other) override;
  static void bind(tp::Binder<triggerController>& b);

 private:
  tp::Sequence invokefunction();
};
