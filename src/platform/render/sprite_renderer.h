// SPDX-License-Identifier: MIT
#pragma once
#include <memory>

#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/reflect/binder_fwd.h"
#include "platform/render/texture.h"

namespace tp {

/// A flat picture in the node's XY plane, facing -Z, unlit and alpha blended:
/// `sprite` tinted by `color`. Its size is the sprite's pixels / pixelsPerUnit
/// (1 x 1 without a sprite), times the node's scale.
class SpriteRenderer : public Component {
 public:
  std::shared_ptr<Texture> sprite;
  glm::vec4 color{1};
  float pixelsPerUnit = 100;

  glm::vec2 size() const;
  void awake() override;
  static void bind(Binder<SpriteRenderer>& b);
};

}  // namespace tp
