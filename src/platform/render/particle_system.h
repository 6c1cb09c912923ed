// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>

#include "platform/core/component.h"
#include "platform/reflect/binder_fwd.h"
#include "platform/render/particle_emitter.h"

namespace tp {

/// A particle effect on a scene object. It advances in the frame's advance
/// step (scaled time unless useUnscaledTime) while active and enabled, and is
/// drawn as camera-facing billboards. See ParticleEmitter for play, stop and
/// isPlaying. Becoming active plays it when playOnAwake; becoming inactive
/// stops it and removes its particles.
class ParticleSystem : public Component {
 public:
  EmissionSettings settings;
  bool playOnAwake = true;
  bool useUnscaledTime = false;
  /// 0: taken from the object's path, so each effect differs but every run is the same.
  std::uint32_t seed = 0;

  void Play();
  void Stop();
  void Clear();
  void play() { Play(); }
  void stop() { Stop(); }
  void clear() { Clear(); }
  bool isPlaying() const { return emitter_.isPlaying(); }
  bool isEmitting() const { return emitter_.isEmitting(); }
  int particleCount() const { return static_cast<int>(emitter_.particles().size()); }
  const ParticleEmitter& emitter() const { return emitter_; }

  /// Called by the render world in the advance step.
  void advance(double scaledDt, double unscaledDt);

  void awake() override;
  void onEnable() override;
  void onDisable() override;
  static void bind(Binder<ParticleSystem>& b);

 private:
  ParticleEmitter emitter_;
  bool seeded_ = false;
};

}  // namespace tp
