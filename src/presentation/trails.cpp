// SPDX-License-Identifier: MIT
#include "presentation/trails.h"

#include "flow/require.h"
#include "platform/core/game_object.h"
#include "platform/reflect/registry.h"
#include "platform/render/sprite_renderer.h"

namespace {

// Runs a light along the node's child steps. StartTrails dims the chain once and then loops until
// it is stopped, painting through sprite(), which looks the renderer up in the node tree each
// time.
constexpr float kDim = 0.6f;
constexpr float kLit = 1;

}  // namespace

void Trails::onEnable() { startSequence("StartTrails"); }

tp::SpriteRenderer& Trails::sprite(int step, int index) const {
  return requireComponent<tp::SpriteRenderer>(node().child(step).child(index).gameObject());
}

void Trails::paint(int step, int index, glm::vec3 rgb, float alpha) const { sprite(step, index).color = glm::vec4(rgb, alpha); }

tp::Sequence Trails::StartTrails() {
  const int steps = node().childCount();
  for (int k = 0; k < steps; ++k) {
    // Read before either sprite is painted: both take sprite 0's colour, and its former alpha is
    // dropped.
    const glm::vec3 own(sprite(k, 0).color);
    paint(k, 0, own, kDim);
    paint(k, 1, own, kDim);
  }
  // With no steps there is no sprite (0, 0) to read the colour from.
  if (steps == 0) co_return;
  const glm::vec3 c(sprite(0, 0).color);
  int i = 0;
  paint(0, 0, c, kLit);
  co_await tp::wait(wait);
  for (;;) {
    paint(i, 0, c, kDim);
    paint(i, 1, c, kLit);
    // Advanced before the wait, so i - 1 below is the step just lit. With 3 steps, i reaches 3
    // after the last one and wraps to 0.
    ++i;
    co_await tp::wait(wait);
    paint(i - 1, 1, c, kDim);
    if (i == steps) i = 0;
    paint(i, 0, c, kLit);
    paint(i, 1, c, kDim);
    co_await tp::wait(wait);
  }
}

void Trails::bind(tp::Binder<Trails>& b) {
  b.field("wait", &Trails::wait);
  b.sequence("StartTrails", &Trails::StartTrails);
}

TP_REGISTER_COMPONENT(Trails);
