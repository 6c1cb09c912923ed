// SPDX-License-Identifier: MIT
#pragma once
#include <vector>

#include "platform/core/engine_system.h"
#include "platform/core/ref.h"

namespace tp {

class CutsceneDirector;

/// Advances the playing directors in the engine's advance step, before the
/// animators, so the states a timeline plays are animated in the same frame.
class CutsceneSystem : public EngineSystem {
 public:
  FramePhase phase() const override { return FramePhase::Cutscenes; }
  void advance(double dt) override;
  /// Directors join when they awake; destroyed ones drop out.
  void add(CutsceneDirector& director);

 private:
  std::vector<Ref<CutsceneDirector>> directors_;
};

}  // namespace tp
