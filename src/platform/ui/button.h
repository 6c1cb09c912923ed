// SPDX-License-Identifier: MIT
#pragma once
#include "platform/reflect/event_list.h"
#include "platform/ui/selectable.h"

namespace tp {

/// A UI button: a click (press and release on it without the pointer
/// leaving it) runs `onClick` while the button is interactable.
/// Game code adds run-time listeners (onClick.addListener) and clears them
/// (onClick.removeAllListeners); scene-wired calls stay.
class Button : public Selectable, public PointerClickHandler {
 public:
  EventList onClick;

  void onPointerClickUI(const UIPointerEvent& e) override;
  static void bind(Binder<Button>& b);
};

}  // namespace tp
