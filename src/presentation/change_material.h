// SPDX-License-Identifier: MIT
#pragma once
#include <memory>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/reflect/binder_fwd.h"

namespace tp {
class MeshRenderer;
class Texture;
}  // namespace tp

/// Swaps the main texture of `model`'s mesh renderer (through that
/// renderer's own material). Each activation takes the renderer and starts
/// the named sequence "MaterialChange": after `waittime` seconds of scaled
/// time `albedotexture` is shown. changeMat() shows `albedotexture1` and
/// removes the component so that it cannot run again.
///
/// Scene data: {"type": "ChangeMaterial", "albedotexture": "<texture>",
///   "albedotexture1": "<texture>", "model": <object with a MeshRenderer>, "waittime": 1}
class ChangeMaterial : public tp::Component {
 public:
  std::shared_ptr<tp::Texture> albedotexture;
  std::shared_ptr<tp::Texture> albedotexture1;
  tp::Ref<tp::GameObject> model;
  float waittime = 0;

  /// Shows albedotexture1, then removes the first ChangeMaterial of this object.
  void changeMat();

  void onEnable() override;
  static void bind(tp::Binder<ChangeMaterial>& b);

 private:
  tp::Sequence MaterialChange();
  tp::Ref<tp::MeshRenderer> meshRender;
};
