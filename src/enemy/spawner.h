// SPDX-License-Identifier: MIT
#pragma once
#include <vector>

#include "platform/anim/animator_controller.h"
#include "platform/core/component.h"
#include "platform/reflect/binder_fwd.h"

/// Spawns walking background characters: every 1, 2 or 3 s (a whole number
/// drawn after each spawn; the first comes on the second frame) a copy of a
/// random template appears up to 1 unit to either side of the spawner,
/// facing its way turned by up to `deviation` degrees about the vertical.
/// Before the first frame the first half of the templates take the animator
/// controller F_anim and those after the middle one M_anim. The last template
/// is left alone and never spawned, unless it is the only one. Without
/// templates the spawner says so once and switches itself off.
class SPAWNER : public tp::Component {
 public:
  std::vector<tp::Ref<tp::GameObject>> characters;
  tp::AnimatorControllerAsset F_anim;
  tp::AnimatorControllerAsset M_anim;
  float randomTime = 0;
  float timeCounter = 0;
  float deviation = 0;

  void start() override;
  void update() override;
  static void bind(tp::Binder<SPAWNER>& b);

 private:
  void spawn();
  tp::GameObject& character(int index);
};
