// SPDX-License-Identifier: MIT
#include "flow/timeline_events.h"

#include "platform/reflect/registry.h"

// Exposes both event lists by name, so scene data can fill what activation and deactivation fire.
void TimelineEvents::bind(tp::Binder<TimelineEvents>& b) {
  b.field("OnTimelineStart", &TimelineEvents::OnTimelineStart).field("OnTimelineEnd", &TimelineEvents::OnTimelineEnd);
}

TP_REGISTER_COMPONENT(TimelineEvents);
