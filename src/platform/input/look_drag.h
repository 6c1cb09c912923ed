// SPDX-License-Identifier: MIT
#pragma once
#include <map>

#include <glm/vec2.hpp>

#include "platform/input/pointer_event.h"

namespace tp {

/// Which pointer drags turn the view: a hold that began on the free screen
/// (neither the UI nor a collider took its press) looks with every move
/// until it ends; a hold that began on something never does. So one finger
/// can work the on-screen stick or a button while another turns the view,
/// and the mouse's drag on the free screen stands in for a finger's.
class LookDrag {
 public:
  /// The look motion (pixels) of `pointer` this frame; `taken`: the UI or a
  /// collider took the pointer on this frame (read on its press frame).
  [[nodiscard]] glm::vec2 step(const PointerFrame& pointer, bool taken);

 private:
  std::map<int, bool> free_;  // by pointer id, while held
};

}  // namespace tp
