// SPDX-License-Identifier: MIT
#pragma once
#include <memory>

#include "platform/core/component.h"
#include "platform/reflect/binder_fwd.h"

namespace tp {
class Material;
}  // namespace tp

/// Changes the scene's sky: each activation makes `skyOne` the sky material
/// of the render settings.
///
/// Scene data: {"type": "skyBoxChanger", "skyOne": "<material>"}
class skyBoxChanger : public tp::Component {
 public:
  std::shared_ptr<tp::Material> skyOne;

  void onEnable() override;
  static void bind(tp::Binder<skyBoxChanger>& b);
};
