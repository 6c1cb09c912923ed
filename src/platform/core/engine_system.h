// SPDX-License-Identifier: MIT
#pragma once

namespace tp {

class Scene;

/// Where a system runs within each frame hook (fixedStep, input, advance,
/// render, frameEnd, sceneStarted, sceneUnloading): systems are called in
/// the order listed here. This is the whole frame's system order.
enum class FramePhase {
  Physics,     // the physics step and its trigger events, before any input
  Ui,          // lays out canvases before the input step calls back into them
  Input,       // latches input, hands the pointer to the UI, picks colliders
  Particles,   // particle effects advance
  Cutscenes,   // directors play states before the animators advance them
  Animation,   // animators
  Tweens,      // running tweens
  Navigation,  // destination setters and agents, after what moves their targets
  Draw,        // draws the frame (play only)
  SceneLoads,  // a finished scene load replaces the active scene
  Speech,      // hands finished lines to the audio backend
  Audio,       // starts queued sounds and frees finished ones, last
};

/// A platform service that takes part in the frame (physics, input, animation,
/// audio, rendering...). Systems are created on first use through
/// Engine::system<T>() and called in FramePhase order.
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  /// Where this system runs within each hook.
  virtual FramePhase phase() const = 0;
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
