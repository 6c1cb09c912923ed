// SPDX-License-Identifier: MIT
#pragma once
#include "platform/core/component.h"
#include "platform/reflect/binder_fwd.h"
#include "platform/reflect/event_list.h"

namespace tp {
class Button;
}  // namespace tp

/// A zone whose role is its own object's tag.
/// - "c1" to "c5": an action-button zone (ActionButtonZone); the task
///   ("invokefunction"): hide the button, fire TriggerEvents, wait waitTime,
///   fire waitEvent, wait waitTime1, fire afterWaitEvent.
/// - "place": a "Player" entering runs a placing ("invokefunction1") at
///   once, decided by the level's triggerCount when it starts: below 4 the
///   three lists with their waits and then +1 to the count; at 4 (the fifth
///   placing) TriggerEvents, waitTime, waitEvent, 2 s, the objective
///   "Congratulations you have done your work.", 4 s, the level's
///   ActivityCompleted(0), the count staying 4; above 4 nothing.
/// Any tag: a "Player" leaving hides the action button.
class itemEventTrigger : public tp::Component {
 public:
  static constexpr int kLastPlacing = 4;  ///< triggerCount at the fifth placing

  tp::EventList TriggerEvents;
  tp::EventList waitEvent;
  tp::EventList afterWaitEvent;
  float waitTime = 0;
  float waitTime1 = 0;

  void callCoRoutine();
  /// Binds the action button to this zone; `action` is not used.
  void ActionButtonFunction(tp::Ref<tp::Button> action);

  void start() override;
  void onTriggerEnter(tp::Collider& other) override;
  void onTriggerExit(tp::Collider& other) override;
  static void bind(tp::Binder<itemEventTrigger>& b);

 private:
  bool isNumberedZone() const;
  tp::Sequence invokefunction();
  tp::Sequence invokefunction1();

  tp::Ref<tp::Button> actionbtn;
  tp::Ref<tp::Button> fridgeButton;  // kept for the scene's layout; never set or read
};
