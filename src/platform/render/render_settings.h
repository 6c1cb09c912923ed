// SPDX-License-Identifier: MIT
#pragma once
#include <memory>

#include <glm/glm.hpp>

#include "platform/render/material.h"

namespace tp {

/// The scene's look that is not tied to any object: sky, fog and ambient light.
/// Process-wide: one look for the running scene (RenderSettings::fog = true).
struct RenderSettings {
  /// The sky: its main texture is drawn around the camera (tinted by its
  /// colour); without a texture, a gradient from its colour at the top to
  /// skyHorizon. Null: the camera's background colour.
  static inline std::shared_ptr<Material> skybox;
  static inline glm::vec4 skyHorizon{0.80f, 0.85f, 0.90f, 1};
  /// Exponential squared fog: factor = exp(-(density * distance)^2).
  static inline bool fog = false;
  static inline glm::vec4 fogColor{0.5f, 0.5f, 0.5f, 1};
  static inline float fogDensity = 0.01f;
  static inline glm::vec4 ambientLight{0.21f, 0.23f, 0.26f, 1};
  /// The sun casts shadows over the part of the scene the camera sees.
  static inline bool shadows = true;

  /// Back to the defaults above (a new game, a test).
  static void reset();
};

}  // namespace tp
