// SPDX-License-Identifier: MIT
#pragma once
#include <memory>

#include "platform/core/component.h"
#include "platform/reflect/binder_fwd.h"

namespace tp {
class Material;
}  // namespace tp

/// Makes water flow by scrolling the main texture of the own mesh
/// renderer's material (its own copy). Before the first frame the scroll
/// value starts at the texture's vertical offset; each frame it restarts from
/// 0 once above 10, grows by `speed` x the frame's duration (scaled) and
/// becomes the horizontal offset, the vertical one being held at 0.5.
///
/// Scene data: {"type": "WaterFlow"}
class WaterFlow : public tp::Component {
 public:
  void start() override;
  void update() override;
  static void bind(tp::Binder<WaterFlow>& b);

 private:
  std::shared_ptr<tp::Material> mat;
  float y = 0;
  /// Scroll units per second.
  float speed = 1;
};
