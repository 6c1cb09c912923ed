// SPDX-License-Identifier: MIT
#pragma once
#include "platform/core/ref.h"

/// The two ways a scene singleton claims its static slot. A slot whose target
/// was destroyed (its scene unloaded) counts as free.
namespace tp::singleton {

/// The newest component overwrites whatever the slot held.
template <class T>
void takeNewest(Ref<T>& slot, T& self) {
  slot = &self;
}

/// The first live component keeps the slot; returns false (and leaves the slot
/// alone) when another live one holds it, so a later copy can stay or go.
template <class T>
[[nodiscard]] bool takeIfFree(Ref<T>& slot, T& self) {
  if (slot && slot.get() != &self) return false;
  slot = &self;
  return true;
}

}  // namespace tp::singleton
