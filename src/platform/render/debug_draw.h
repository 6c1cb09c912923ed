// SPDX-License-Identifier: MIT
#pragma once
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace tp {

/// World-space lines and labels drawn over the frame while the debug overlay
/// is on (F3 in the windowed game). Anything may add to it once the overlay is
/// on; the windowed build draws the frame's shapes after the scene and clears
/// them. While the overlay is off, adding does nothing.
class DebugDraw {
 public:
  struct Line {
    glm::vec3 from, to;
    glm::vec4 color;
  };
  struct Label {
    glm::vec3 at;
    std::string text;
    glm::vec4 color;
  };

  static bool enabled();
  static void setEnabled(bool on);

  static void line(glm::vec3 from, glm::vec3 to, glm::vec4 color);
  /// A polyline through `points`.
  static void path(const std::vector<glm::vec3>& points, glm::vec4 color);
  /// The twelve edges of a box of `halfExtents` around `center`, turned by `rotation`.
  static void box(glm::vec3 center, glm::vec3 halfExtents, glm::quat rotation, glm::vec4 color);
  static void label(glm::vec3 at, std::string text, glm::vec4 color);

  static const std::vector<Line>& lines();
  static const std::vector<Label>& labels();
  static void clear();
};

}  // namespace tp
