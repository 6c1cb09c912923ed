// SPDX-License-Identifier: MIT
#pragma once
#include "platform/core/component.h"
#include "platform/reflect/binder_fwd.h"
#include "platform/reflect/event_list.h"

namespace tp {
class Button;
}  // namespace tp

/// An action-button zone (ActionButtonZone) whose task ("invokefunction")
/// hides the button, fires TriggerEvents, waits waitTime seconds of scaled
/// time, then fires waitEvent and waitEvents1 in the same step. waitTime1 is
/// scene data that no operation reads.
class clothShopEvents : public tp::Component {
 public:
  tp::EventList TriggerEvents;
  tp::EventList waitEvent;
  tp::EventList waitEvents1;
  float waitTime = 0;
  float waitTime1 = 0;

  void callCoRoutine();
  /// Binds the action button to this zone; `action` is not used.
  void ActionButtonFunction(tp::Ref<tp::Button> action);

  void start() override;
  void onTriggerEnter(tp::Collider& other) override;
  void onTriggerExit(tp::Collider& other) override;
  static void bind(tp::Binder<clothShopEvents>& b);

 private:
  tp::Sequence invokefunction();

  tp::Ref<tp::Button> actionbtn;
};
