// SPDX-License-Identifier: MIT
#include "platform/ui/selectable.h"

#include "platform/core/game_object.h"
#include "platform/ui/canvas_group.h"

namespace tp {

// Derives a control's look from its interactable flag and two pointer flags, then writes the
// matching colour into the target graphic's tint. The pointer callbacks only change a flag and
// repaint, while state() works the result out anew on each call.
bool Selectable::isInteractable() const {
  return interactable && isActiveAndEnabled() && CanvasGroup::allowsInteraction(gameObject());
}

Selectable::State Selectable::state() const {
  // The order of the tests ranks the states: a held pointer that slides outside shows Normal, and
  // Pressed again once it returns.
  if (!isInteractable()) return State::Disabled;
  if (pointerDown_ && pointerInside_) return State::Pressed;
  if (pointerInside_) return State::Highlighted;
  return State::Normal;
}

void Selectable::refreshTint() {
  Graphic* g = targetGraphic.get();
  if (!g) return;
  switch (state()) {
    case State::Normal: g->tint = normalColor; break;
    case State::Highlighted: g->tint = highlightedColor; break;
    case State::Pressed: g->tint = pressedColor; break;
    case State::Disabled: g->tint = disabledColor; break;
  }
}

void Selectable::awake() {
  if (!targetGraphic) targetGraphic = Ref<Graphic>(getComponent<Graphic>());
  refreshTint();
}

void Selectable::onDisable() {
  // UISystem sends no up or exit to a disabled component, so the flags would stay set.
  pointerDown_ = pointerInside_ = false;
  refreshTint();
}

void Selectable::onPointerDownUI(const UIPointerEvent&) {
  pointerDown_ = true;
  refreshTint();
}

void Selectable::onPointerUpUI(const UIPointerEvent&) {
  pointerDown_ = false;
  refreshTint();
}

void Selectable::onPointerEnterUI(const UIPointerEvent&) {
  pointerInside_ = true;
  refreshTint();
}

void Selectable::onPointerExitUI(const UIPointerEvent&) {
  pointerInside_ = false;
  refreshTint();
}

}  // namespace tp
