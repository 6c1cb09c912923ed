// SPDX-License-Identifier: MIT
#pragma once
#include "platform/core/component.h"
#include "platform/reflect/binder_fwd.h"
#include "platform/reflect/event_list.h"

/// A hurdle zone: the "Player" entering releases the vertical position of
/// the shark's rigid body (its other freezes stay) and fires triggerEvent.
class hurdleDestroy : public tp::Component {
 public:
  tp::EventList triggerEvent;
  tp::Ref<tp::GameObject> shark;

  void onTriggerEnter(tp::Collider& other) override;
  static void bind(tp::Binder<hurdleDestroy>& b);
};
