// SPDX-License-Identifier: MIT
#pragma once
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/engine_system.h"
#include "platform/core/game_object.h"
#include "platform/tween/tween.h"

namespace tp {

/// Holds and advances the running tweens (see Tween for the rules).
class TweenSystem : public EngineSystem {
 public:
  enum class Op { ScaleTo, RotateTo, RotateBy, MoveTo };

  struct Record {
    TweenId id = 0;
    Ref<GameObject> target;
    Op op = Op::ScaleTo;
    bool isLocal = false;
    glm::vec3 goal{0.0f};  // the vector given, or the turn amount in degrees
    glm::bvec3 axes{true};  // which components of `goal` were given
    float time = 1;
    float delay = 0;
    double elapsed = 0;  // seconds since start, delay included
    EaseType ease = EaseType::Linear;
    LoopType loop = LoopType::None;
    bool paused = false;
    bool started = false;
    bool done = false;
    glm::vec3 fromVec{0.0f}, toVec{0.0f};
    glm::quat fromRot{1, 0, 0, 0}, toRot{1, 0, 0, 0};
    std::function<void()> onComplete;
  };

  FramePhase phase() const override { return FramePhase::Tweens; }
  void advance(double dt) override;

  TweenId start(GameObject& target, Op op, const TweenArgs& args);
  void setPaused(const GameObject& target, bool paused);
  void stop(const GameObject& target);
  void stop(TweenId id);
  const Record* find(TweenId id) const;
  int count(const GameObject& target) const;


 private:
  static void begin(Record& r);
  static void apply(Record& r, float progress);
  std::vector<Record> tweens_;
  TweenId nextId_ = 1;
};

}  // namespace tp
