// SPDX-License-Identifier: MIT
#include "platform/render/debug_draw.h"

namespace tp {
namespace {

// Keeps one process-wide store of debug lines and labels behind the static DebugDraw calls. Paths
// and boxes are broken into single lines, so line() and label() are where shapes enter the store
// and where the on/off switch is checked. Switching off also empties the store.
struct Shapes {
  bool enabled = false;
  std::vector<DebugDraw::Line> lines;
  std::vector<DebugDraw::Label> labels;
};

Shapes& shapes() {
  static Shapes s;
  return s;
}

}  // namespace

bool DebugDraw::enabled() { return shapes().enabled; }

void DebugDraw::setEnabled(bool on) {
  shapes().enabled = on;
  if (!on) clear();
}

void DebugDraw::line(glm::vec3 from, glm::vec3 to, glm::vec4 color) {
  if (enabled()) shapes().lines.push_back({from, to, color});
}

void DebugDraw::path(const std::vector<glm::vec3>& points, glm::vec4 color) {
  // Starting at 1 means an empty or one-point path draws nothing.
  for (size_t i = 1; i < points.size(); ++i) line(points[i - 1], points[i], color);
}

void DebugDraw::box(glm::vec3 center, glm::vec3 h, glm::quat rotation, glm::vec4 color) {
  if (!enabled()) return;
  auto corner = [&](int i) {
    return center + rotation * glm::vec3(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z);
  };
  // Bits 1, 2 and 4 of a corner number pick +x, +y and +z. An edge sets one clear bit, so none
  // comes twice: corner 0 joins 1, 2 and 4, corner 7 starts none.
  for (int i = 0; i < 8; ++i)
    for (int axis : {1, 2, 4})
      if (!(i & axis)) line(corner(i), corner(i | axis), color);
}

void DebugDraw::label(glm::vec3 at, std::string text, glm::vec4 color) {
  if (enabled()) shapes().labels.push_back({at, std::move(text), color});
}

const std::vector<DebugDraw::Line>& DebugDraw::lines() { return shapes().lines; }
const std::vector<DebugDraw::Label>& DebugDraw::labels() { return shapes().labels; }

void DebugDraw::clear() {
  shapes().lines.clear();
  shapes().labels.clear();
}

}  // namespace tp
