// SPDX-License-Identifier: MIT
#pragma once
#include <glm/vec3.hpp>

#include "platform/core/component.h"
#include "platform/core/node.h"
#include "platform/reflect/binder_fwd.h"

/// Shakes a node for a moment when another component sets `shakes`: each
/// frame while it is set the node sits at originalPos plus a random point
/// inside a sphere of radius shakeAmount (parent space), and a new
/// "shakeFalse" starts, which clears the flag 0.2 s of scaled time later; so
/// a shake ends 0.2 s after the frame it was first seen. While clear the node
/// rests at originalPos, taken anew at each activation.
class CameraShake : public tp::Component {
 public:
  static constexpr float kShakeSeconds = 0.2f;

  tp::Ref<tp::Node> camTransform;
  /// Lowered while shaking, zeroed when not; nothing reads it.
  float shakeDuration = 0;
  float shakeAmount = 0.7f;
  float decreaseFactor = 1;
  glm::vec3 originalPos{0.0f};
  bool shakes = false;

  void awake() override;
  void onEnable() override;
  void update() override;
  static void bind(tp::Binder<CameraShake>& b);

 private:
  tp::Sequence shakeFalse();
};
