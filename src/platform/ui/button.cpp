// SPDX-License-Identifier: MIT
#include "platform/ui/button.h"

#include "platform/reflect/registry.h"

namespace tp {

// Runs the onClick list for a pointer click while the button is interactable; otherwise the click
// does nothing.
void Button::onPointerClickUI(const UIPointerEvent&) {
  if (isInteractable()) onClick.invoke();
}

void Button::bind(Binder<Button>& b) {
  bindSelectable(b);
  b.field("onClick", &Button::onClick);
}

TP_REGISTER_COMPONENT(Button);

}  // namespace tp
