// SPDX-License-Identifier: MIT
#include "platform/ui/graphic.h"

#include "platform/core/game_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/rect_transform.h"

namespace tp {

// Combines a graphic's own settings with its surroundings on every call: canvas groups scale its
// alpha and can veto raycasts, and its RectTransform leads to the canvas. Alpha plays no part in
// raycasting, so an invisible element can still be hit.
glm::vec4 Graphic::drawColor() const {
  glm::vec4 c = color * tint;
  c.a *= CanvasGroup::alphaOf(gameObject());
  return c;
}

bool Graphic::isRaycastable() const {
  return raycastTarget && isActiveAndEnabled() && CanvasGroup::allowsRaycasts(gameObject());
}

RectTransform& Graphic::rectTransform() const { return RectTransform::require(gameObject()); }

Canvas* Graphic::canvas() const {
  RectTransform* rt = RectTransform::of(gameObject());
  return rt ? rt->canvas() : nullptr;
}

void Graphic::awake() { RectTransform::require(gameObject()); }

}  // namespace tp
