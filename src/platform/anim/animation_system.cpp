// SPDX-License-Identifier: MIT
#include "platform/anim/animation_system.h"

#include "platform/anim/animator.h"
#include "platform/core/game_object.h"
#include "platform/core/guard.h"

namespace tp {

void AnimationSystem::add(Animator& animator) { animators_.emplace_back(&animator); }

void AnimationSystem::advance(double dt) {
  // Animators that join during the walk (a pose activating an object) wait for the next frame.
  const size_t count = animators_.size();
  bool dead = false;
  for (size_t i = 0; i < count; ++i) {
    Animator* a = animators_[i].get();
    if (!a) dead = true;
    if (!a || !a->isActiveAndEnabled()) continue;
    guarded({&a->gameObject(), a, "animate"}, [&] { a->advance(static_cast<float>(dt)); });
  }
  // One destroyed while it animated, or after joining during the walk, goes the next frame.
  if (dead) std::erase_if(animators_, [](const Ref<Animator>& a) { return !a; });
}

}  // namespace tp
