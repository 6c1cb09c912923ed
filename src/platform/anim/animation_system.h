// SPDX-License-Identifier: MIT
#pragma once
#include <vector>

#include "platform/core/engine_system.h"
#include "platform/core/ref.h"

namespace tp {

class Animator;

/// Advances every live, active and enabled animator in the engine's advance
/// step, after the cutscene directors (which may play states) and before tweens.
class AnimationSystem : public EngineSystem {
 public:
  FramePhase phase() const override { return FramePhase::Animation; }
  void advance(double dt) override;
  /// Animators join when they awake; destroyed ones drop out.
  void add(Animator& animator);

 private:
  std::vector<Ref<Animator>> animators_;
};

}  // namespace tp
