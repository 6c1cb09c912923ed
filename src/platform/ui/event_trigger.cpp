// SPDX-License-Identifier: MIT
#include "platform/ui/event_trigger.h"

#include "platform/reflect/registry.h"

namespace tp {

// Exposes the nine pointer event lists as fields under their member names, so that scene data can
// fill them; the handlers in the class then invoke the matching list when the element receives
// that event.
void EventTrigger::bind(Binder<EventTrigger>& b) {
  b.field("onPointerDown", &EventTrigger::onPointerDown)
      .field("onPointerUp", &EventTrigger::onPointerUp)
      .field("onPointerClick", &EventTrigger::onPointerClick)
      .field("onBeginDrag", &EventTrigger::onBeginDrag)
      .field("onDrag", &EventTrigger::onDrag)
      .field("onEndDrag", &EventTrigger::onEndDrag)
      .field("onDrop", &EventTrigger::onDrop)
      .field("onPointerEnter", &EventTrigger::onPointerEnter)
      .field("onPointerExit", &EventTrigger::onPointerExit);
}

TP_REGISTER_COMPONENT(EventTrigger);

}  // namespace tp
