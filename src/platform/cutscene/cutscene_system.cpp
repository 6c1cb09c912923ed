// SPDX-License-Identifier: MIT
#include "platform/cutscene/cutscene_system.h"

#include "platform/core/game_object.h"
#include "platform/core/guard.h"
#include "platform/cutscene/cutscene_director.h"

namespace tp {

void CutsceneSystem::add(CutsceneDirector& director) { directors_.emplace_back(&director); }

void CutsceneSystem::advance(double dt) {
  // Directors that join during the walk (a track activating an object) wait for the next frame.
  const size_t count = directors_.size();
  for (size_t i = 0; i < count; ++i) {
    CutsceneDirector* d = directors_[i].get();
    if (!d || !d->isPlaying() || !d->isActiveAndEnabled()) continue;
    guarded({&d->gameObject(), d, "advance"}, [&] { d->advance(dt); });
  }
  std::erase_if(directors_, [](const Ref<CutsceneDirector>& d) { return !d; });
}

}  // namespace tp
