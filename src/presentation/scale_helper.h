// SPDX-License-Identifier: MIT
#pragma once
#include <glm/glm.hpp>

#include "presentation/tween_arguments.h"

/// Scales its own object on demand: event lists call scaleUp() and
/// scaleDown(), each starting one scale tween. Nothing happens on activation.
///
/// Scene data: {"type": "ScaleHelper", "FinalScale": [x, y, z],
///   "easeType": "linear", "loopType": "none", "time": 1}
class ScaleHelper : public TweenArguments {
 public:
  /// The enlarged scale; (0, 0, 0) unless the scene sets it.
  glm::vec3 FinalScale{0.0f};

  /// Tweens the own object's scale to FinalScale.
  void scaleUp();
  /// Tweens the own object's scale to (1, 1, 1), whatever it was before scaleUp().
  void scaleDown();

  static void bind(tp::Binder<ScaleHelper>& b);
};
