// SPDX-License-Identifier: MIT
#pragma once
#include <glm/vec3.hpp>

#include "platform/core/component.h"
#include "platform/reflect/binder_fwd.h"

namespace tp {
class AudioSource;
}  // namespace tp

/// The owner's footsteps, heard by the player: while the owner walks, his
/// AudioSource `source` loops its clip at full volume within `nearDistance` of
/// `player`, fading linearly to silence at `farDistance`; standing (moving
/// slower than `minSpeed`) or farther away he makes no sound. The audio engine
/// has no distance of its own, so this sets the source's volume every frame.
class EnemyFootsteps : public tp::Component {
 public:
  tp::Ref<tp::AudioSource> source;
  tp::Ref<tp::GameObject> player;
  float nearDistance = 2;
  float farDistance = 14;
  float minSpeed = 0.3f;

  /// 0..1: how loud a walking owner `distance` metres away sounds.
  float loudness(float distance) const;

  void onEnable() override;
  void onDisable() override;
  void update() override;
  static void bind(tp::Binder<EnemyFootsteps>& b);

 private:
  glm::vec3 last_{0};
  bool moved_ = false;  // last_ holds a position from an earlier frame
};
