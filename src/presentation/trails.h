// SPDX-License-Identifier: MIT
#pragma once
#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/reflect/binder_fwd.h"

namespace tp {
class SpriteRenderer;
}  // namespace tp

/// A blinking chain of paired sprites. The own node's children are the
/// steps, in child order; each step's children 0 and 1 carry a
/// SpriteRenderer. Activation starts the endless named sequence
/// "StartTrails": every sprite is dimmed to alpha 0.6 in its step's colour,
/// then one step at a time is lit (alpha 1), first its sprite 0 and then its
/// sprite 1, each for `wait` seconds of scaled time, running round the chain.
/// Every step lit once shows the first step's colour from then on. The chain
/// starts again, all dimmed, at each activation.
///
/// Scene data: {"type": "Trails", "wait": 0.2}
class Trails : public tp::Component {
 public:
  /// Seconds of scaled time each sprite stays lit.
  float wait = 0;

  void onEnable() override;
  static void bind(tp::Binder<Trails>& b);

 private:
  tp::Sequence StartTrails();
  /// Sprite `index` (0 or 1) of step `step`.
  tp::SpriteRenderer& sprite(int step, int index) const;
  void paint(int step, int index, glm::vec3 rgb, float alpha) const;
};
