// SPDX-License-Identifier: MIT
#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/engine_system.h"
#include "platform/core/ref.h"
#include "platform/render/frame_scene.h"

namespace tp {

class Renderer;
class SpriteRenderer;
class Light;
class ParticleSystem;

/// Where the scene is seen from, for one frame.
struct ViewParams {
  glm::mat4 view{1};
  glm::mat4 projection{1};
  glm::vec3 position{0};
  glm::vec4 background{0.19f, 0.30f, 0.47f, 1};
};

/// The engine system that knows every renderer, light and particle effect
/// that has woken: it advances the particle effects in the frame's advance
/// step and turns the scene into plain draw data for a renderer (the GL one in
/// play; nothing draws in sim). Components add themselves on awake; destroyed
/// ones drop out on their own.
class RenderWorld : public EngineSystem {
 public:
  void add(Renderer& r);
  void add(SpriteRenderer& s);
  void add(Light& l);
  void add(ParticleSystem& p);

  FramePhase phase() const override { return FramePhase::Particles; }
  void advance(double dt) override;

  /// Fills `out` with what is visible to `view` now: enabled renderers of
  /// active objects, the brightest directional light (a soft light from above
  /// when there is none), ambient light, sky and fog from RenderSettings, and
  /// every live particle.
  void collect(const ViewParams& view, FrameScene& out);

  /// Live particle effects (for statistics and tests).
  int particleSystemCount();

 private:
  template <class T>
  static void compact(std::vector<Ref<T>>& list);

  std::vector<Ref<Renderer>> renderers_;
  std::vector<Ref<SpriteRenderer>> sprites_;
  std::vector<Ref<Light>> lights_;
  std::vector<Ref<ParticleSystem>> particles_;
};

}  // namespace tp
