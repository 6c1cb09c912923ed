// SPDX-License-Identifier: MIT
#include "platform/render/sprite_renderer.h"

#include "platform/core/engine.h"
#include "platform/reflect/registry.h"
#include "platform/render/render_world.h"

namespace tp {

// Gives a sprite its size in units, adds it to the RenderWorld on awake and binds its three fields
// by name.
glm::vec2 SpriteRenderer::size() const {
  // Also keeps a zero divisor out of the next line, where 200 x 50 pixels at 100 per unit give 2 x
  // 0.5.
  if (!sprite || pixelsPerUnit <= 0) return {1, 1};
  return glm::vec2(sprite->width(), sprite->height()) / pixelsPerUnit;
}

void SpriteRenderer::awake() { Engine::current().system<RenderWorld>().add(*this); }

void SpriteRenderer::bind(Binder<SpriteRenderer>& b) {
  b.field("sprite", &SpriteRenderer::sprite)
      .field("color", &SpriteRenderer::color)
      .field("pixelsPerUnit", &SpriteRenderer::pixelsPerUnit);
}

TP_REGISTER_COMPONENT(SpriteRenderer);

}  // namespace tp
