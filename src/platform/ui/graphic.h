// SPDX-License-Identifier: MIT
#pragma once
#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/reflect/binder_fwd.h"

namespace tp {

class Canvas;
class RectTransform;

/// A drawn UI element (Image, Text): a colour and whether it is a raycast
/// target. It fills its object's RectTransform (added on awake when missing).
/// It is drawn and hit only while active and enabled, under a root Canvas.
class Graphic : public Component {
 public:
  glm::vec4 color{1.0f};
  /// Whether pointer rays stop at this element (it then blocks what is below,
  /// whether or not anything handles the events).
  bool raycastTarget = true;

  /// A second colour multiplied in, set by the Selectable that drives this
  /// graphic (button tints), so that `color` stays the game's.
  glm::vec4 tint{1.0f};

  /// color x tint, with the alpha of the enclosing canvas groups applied.
  glm::vec4 drawColor() const;
  /// Whether a pointer ray may hit this element now: active and enabled,
  /// a raycast target, and no enclosing canvas group stops raycasts.
  bool isRaycastable() const;
  RectTransform& rectTransform() const;
  /// The root canvas, or null when the element is under none.
  Canvas* canvas() const;

  void awake() override;

 protected:
  template <class T>
  static void bindGraphic(Binder<T>& b) {
    b.field("color", &Graphic::color).field("raycastTarget", &Graphic::raycastTarget);
  }
};

}  // namespace tp
