// SPDX-License-Identifier: MIT
#pragma once
#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/reflect/binder_fwd.h"

namespace tp {

/// A light: Directional shines along the node's forward axis (the renderer
/// uses the brightest enabled one); Ambient adds its colour to the scene's
/// ambient light everywhere.
class Light : public Component {
 public:
  enum class Type { Directional, Ambient };
  Type type = Type::Directional;
  glm::vec4 color{1, 0.96f, 0.9f, 1};
  float intensity = 1;

  void awake() override;
  static void bind(Binder<Light>& b);
};

}  // namespace tp
