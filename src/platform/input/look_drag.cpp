// SPDX-License-Identifier: MIT
#include "platform/input/look_drag.h"

namespace tp {

glm::vec2 LookDrag::step(const PointerFrame& p, bool taken) {
  if (p.pressed) free_[p.pointerId] = !taken;
  auto it = free_.find(p.pointerId);
  if (it == free_.end()) return glm::vec2(0.0f);
  // The frames between press and release look; the release frame's motion
  // may have come after the lift.
  const bool looks = it->second && !p.pressed && p.held;
  if (!p.held) free_.erase(it);
  return looks ? p.delta : glm::vec2(0.0f);
}

}  // namespace tp
