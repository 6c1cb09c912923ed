// SPDX-License-Identifier: MIT
#pragma once
#include "platform/core/component.h"
#include "platform/reflect/binder_fwd.h"
#include "platform/reflect/event_list.h"

/// A tap object of the healing game ("cube1", "cube2", "cube3" or
/// "Capsule", with a box collider and an animator). A press plays the
/// object's own state, switches its collider off (one tap each) and starts
/// "moved1": 0.8 s, a bite when the last tool is unlocked, 0.4 s, the
/// bandage of step `c` while `triggerCount` is at most 2, the explosion,
/// one more `triggerCount` (the third starts "lastItem"), another bite, and
/// `endEvent`. Creation resets GameManager's `triggerCount` to 0.
class touchHandler : public tp::Component {
 public:
  int c = 0;
  tp::EventList endEvent;

  void awake() override;
  void onPointerDown(const tp::PointerEvent& e) override;
  static void bind(tp::Binder<touchHandler>& b);

 private:
  tp::Sequence moved1();
  void bite();
};
