// SPDX-License-Identifier: MIT
#pragma once
#include <glm/glm.hpp>

#include "presentation/tween_arguments.h"

/// An endless pulse while its object is active. Activation starts the named
/// sequence "scalehel": wait 1 s, tween the scale to FinalScale, wait 1 s,
/// tween it back to (1, 1, 1), start "scalehel" again. A cycle lasts 2 s of
/// scaled time whatever `time` is; with `time` above 1 s the tween back
/// replaces the tween out before it arrives. Deactivation stops the pulse and
/// pauses the object's tweens; the next activation starts from the first wait.
///
/// Scene data: {"type": "ScaleUp", "FinalScale": [x, y, z], "easeType": "linear",
///   "loopType": "none", "time": 1}
class ScaleUp : public TweenArguments {
 public:
  /// The scale at the top of the pulse; (0, 0, 0) unless the scene sets it.
  glm::vec3 FinalScale{0.0f};

  void onEnable() override;
  void onDisable() override;
  static void bind(tp::Binder<ScaleUp>& b);

 private:
  tp::Sequence scalehel();
};
