// SPDX-License-Identifier: MIT
#pragma once

namespace tp {

class Scene;

/// A platform service that takes part in the frame (physics, input, animation,
/// audio, rendering...). Systems are created on first use through
/// Engine::system<T>() and called in ascending order().
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  /// Lower runs first within each hook.
  virtual int order() const { return 0; }
  /// After every fixedUpdate of a physics step: the step itself and its events.
  virtual void fixedStep(double /*dt*/) {}
  /// Frame step 3: pointer events and axes.
  virtual void input() {}
  /// Frame step 6: animators, tweens, directors, agents, particles.
  virtual void advance(double /*dt*/) {}
  /// Frame step 8 (play only).
  virtual void render() {}
  /// Frame step 9, after deferred destroys: scene loads.
  virtual void frameEnd() {}
  /// A scene has just become live (after its awakes and onEnables).
  virtual void sceneStarted(Scene& /*scene*/) {}
  /// A scene is about to be unloaded (its objects still exist).
  virtual void sceneUnloading(Scene& /*scene*/) {}
};

}  // namespace tp
