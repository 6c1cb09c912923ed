// SPDX-License-Identifier: MIT
#pragma once
#include <memory>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/reflect/binder_fwd.h"

namespace tp {
class MeshRenderer;
class Texture;
}  // namespace tp

/// A slide show on the own object's mesh renderer (through its own
/// material). Each activation takes the renderer and starts the named
/// sequence "MaterialChange": for each texture in turn, wait `waitTime`
/// seconds of scaled time and show it; after the last, one frame later, start
/// "MaterialChange" again. Each texture shows for `waitTime`, the last for
/// one frame more; an empty list changes nothing and starts over every frame.
///
/// Scene data: {"type": "ChangeImage", "albedotexture": ["<texture>", ...], "waitTime": 1}
class ChangeImage : public tp::Component {
 public:
  std::vector<std::shared_ptr<tp::Texture>> albedotexture;
  float waitTime = 0;

  void onEnable() override;
  static void bind(tp::Binder<ChangeImage>& b);

 private:
  tp::Sequence MaterialChange();
  tp::Ref<tp::MeshRenderer> meshRender;
};
