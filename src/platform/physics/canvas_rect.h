// SPDX-License-Identifier: MIT
#pragma once
#include <glm/vec2.hpp>

namespace tp {

/// A rectangle in canvas pixels (x right, y up).
struct CanvasRect {
  glm::vec2 min{0.0f};
  glm::vec2 max{0.0f};
  bool overlaps(const CanvasRect& o) const {
    return min.x < o.max.x && o.min.x < max.x && min.y < o.max.y && o.min.y < max.y;
  }
  glm::vec2 size() const { return max - min; }
};

/// Implemented by UI elements (next to Component) so that a 2D collider on
/// the same object can take the element's rectangle. Header-only: the UI
/// needs no link to physics for it.
class CanvasRectSource {
 public:
  virtual ~CanvasRectSource() = default;
  /// The element's current rectangle in canvas pixels.
  virtual CanvasRect canvasRect() const = 0;
};

}  // namespace tp
