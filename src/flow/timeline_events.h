// SPDX-License-Identifier: MIT
#pragma once
#include "platform/core/component.h"
#include "platform/reflect/event_list.h"
#include "platform/reflect/binder_fwd.h"

/// Turns the activation and deactivation of its object into two event lists:
/// OnTimelineStart fires on every activation, OnTimelineEnd on every
/// deactivation (a cutscene that switches the object on and off drives them).
class TimelineEvents : public tp::Component {
 public:
  tp::EventList OnTimelineStart;
  tp::EventList OnTimelineEnd;

  void onEnable() override { OnTimelineStart.invoke(); }
  void onDisable() override { OnTimelineEnd.invoke(); }
  static void bind(tp::Binder<TimelineEvents>& b);
};
