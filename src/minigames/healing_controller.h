// SPDX-License-Identifier: MIT
#pragma once
#include <vector>

#include "platform/core/component.h"
#include "platform/reflect/binder_fwd.h"

namespace tp {
class Image;
class ParticleSystem;
}  // namespace tp

/// The healing game's scene singleton: the health bar, the tool buttons, the
/// hint hand, the bandages and the effects that ToolDrag and touchHandler
/// reach through `instance`.
///
/// Tool buttons pulse through their ScaleUp: entry 0 of `btn` 3 s after
/// start ("btn1Ani"), entry 1 a second after a full heal ("bandagetrue"),
/// entry 2 a second after the third tap step ("lastItem", which also sets
/// `last`: from then on every tap step makes `Player` bite).
class healingController : public tp::Component {
 public:
  static constexpr float kFullAbove = 0.98f;
  static constexpr float kStep = 0.0025f;

  static tp::Ref<healingController> instance;

  tp::Ref<tp::GameObject> hand;
  std::vector<tp::Ref<tp::GameObject>> btn;
  std::vector<tp::Ref<tp::GameObject>> bandageShark;
  tp::Ref<tp::GameObject> Player;
  tp::Ref<tp::Image> sharkHealth;
  tp::Ref<tp::ParticleSystem> spark;
  tp::Ref<tp::ParticleSystem> explosion;
  bool last = false;

  /// One healing step: below the full mark the bar grows by kStep and sparks
  /// fly; above it the bar becomes 1 and the sparks stop; at the mark itself
  /// nothing changes.
  void cottonhealing();

  void awake() override;
  void start() override;
  static void bind(tp::Binder<healingController>& b);

 private:
  /// Enables the ScaleUp pulse of entry `index` of `btn`.
  void pulse(std::size_t index);
  tp::Sequence btn1Ani();
  tp::Sequence bandagetrue();
  tp::Sequence lastItem();
};
