// SPDX-License-Identifier: MIT
#pragma once
#include "platform/reflect/event_list.h"
#include "platform/reflect/binder_fwd.h"
#include "platform/ui/pointer_handlers.h"

namespace tp {

/// Scene-wired UI pointer events: each event of the element runs its event
/// list (for example a hold button: onPointerDown calls the task's "onClick",
/// onPointerUp its "onclickUp"). Like any PointerHandler it takes every
/// pointer event at its object, so none passes on to the parents.
class EventTrigger : public Component, public PointerHandler {
 public:
  EventList onPointerDown;
  EventList onPointerUp;
  EventList onPointerClick;
  EventList onBeginDrag;
  EventList onDrag;
  EventList onEndDrag;
  EventList onDrop;
  EventList onPointerEnter;
  EventList onPointerExit;

  void onPointerDownUI(const UIPointerEvent&) override { onPointerDown.invoke(); }
  void onPointerUpUI(const UIPointerEvent&) override { onPointerUp.invoke(); }
  void onPointerClickUI(const UIPointerEvent&) override { onPointerClick.invoke(); }
  void onBeginDragUI(const UIPointerEvent&) override { onBeginDrag.invoke(); }
  void onDragUI(const UIPointerEvent&) override { onDrag.invoke(); }
  void onEndDragUI(const UIPointerEvent&) override { onEndDrag.invoke(); }
  void onDropUI(const UIPointerEvent&) override { onDrop.invoke(); }
  void onPointerEnterUI(const UIPointerEvent&) override { onPointerEnter.invoke(); }
  void onPointerExitUI(const UIPointerEvent&) override { onPointerExit.invoke(); }

  static void bind(Binder<EventTrigger>& b);
};

}  // namespace tp
