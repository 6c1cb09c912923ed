// SPDX-License-Identifier: MIT
#include "platform/ui/ui_events.h"

#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"

namespace tp {

// Forwards injected clicks, pointer moves and hit queries to the one UISystem and keeps no state
// of its own; only screenPointOf works from the object's RectTransform instead.
bool UIEvents::click(GameObject& object) { return UISystem::get().click(object); }

void UIEvents::pointerDown(glm::vec2 point, int pointerId) { UISystem::get().pointer(pointerId, point, true); }

void UIEvents::pointerMove(glm::vec2 point, int pointerId) {
  UISystem& ui = UISystem::get();
  // Passing the current held state back in keeps a move from reading as a press or release.
  ui.pointer(pointerId, point, ui.isPointerHeld(pointerId));
}

void UIEvents::pointerUp(glm::vec2 point, int pointerId) { UISystem::get().pointer(pointerId, point, false); }

GameObject* UIEvents::objectAt(glm::vec2 point) { return UISystem::get().topmostAt(point); }

glm::vec2 UIEvents::screenPointOf(const GameObject& object) {
  RectTransform* rt = RectTransform::of(object);
  return rt ? rt->screenRect().center() : glm::vec2(0.0f);
}

}  // namespace tp
