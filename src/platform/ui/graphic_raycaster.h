// SPDX-License-Identifier: MIT
#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/reflect/binder_fwd.h"

namespace tp {

class Canvas;
class Graphic;

/// Finds the graphics of its object's canvas under a screen point. Without
/// one a canvas is drawn but takes no pointer events.
///
/// When several canvases have elements under the pointer, the one whose
/// raycaster has the higher sortOrderPriority() is on top; at equal
/// priorities the canvas drawn later is (screen-space after world-space, then
/// by sortingOrder, then scene order). A game type can derive from it and
/// override sortOrderPriority() to rank its canvas (bind it with
/// bindRaycaster(b) first).
class GraphicRaycaster : public Component {
 public:
  /// The canvas's sortingOrder unless overridden.
  virtual int sortOrderPriority() const;
  /// The canvas on this object, or null.
  Canvas* canvas() const;

  /// The canvas's raycastable graphics under `point`, topmost first.
  std::vector<Graphic*> raycast(glm::vec2 point) const;

  static void bind(Binder<GraphicRaycaster>& b) { bindRaycaster(b); }

 protected:
  template <class T>
  static void bindRaycaster(Binder<T>&) {}
};

}  // namespace tp
