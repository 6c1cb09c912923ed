// SPDX-License-Identifier: MIT
#pragma once
#include <glm/glm.hpp>

namespace tp {

/// An axis-aligned rectangle. UI rectangles are in screen pixels with the
/// origin at the bottom-left corner of the screen and y pointing up, unless a
/// function says otherwise.
struct Rect {
  glm::vec2 min{0.0f};
  glm::vec2 max{0.0f};

  static Rect fromPositionSize(glm::vec2 position, glm::vec2 size) { return {position, position + size}; }
  glm::vec2 size() const { return max - min; }
  glm::vec2 center() const { return (min + max) * 0.5f; }
  float width() const { return max.x - min.x; }
  float height() const { return max.y - min.y; }
  /// Edges included.
  bool contains(glm::vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
  /// The point at normalised coordinates `t` (0,0 = min, 1,1 = max).
  glm::vec2 pointAt(glm::vec2 t) const { return min + t * size(); }
  bool operator==(const Rect&) const = default;
};

}  // namespace tp
