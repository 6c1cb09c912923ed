// SPDX-License-Identifier: MIT
#include "platform/nav/character_animation.h"

namespace tp {
namespace {

// Keeps one program-wide callback, created on first use, and forwards float parameters to it.
CharacterAnimation::FloatSetter& bridge() {
  static CharacterAnimation::FloatSetter setter;
  return setter;
}

}  // namespace

void CharacterAnimation::install(FloatSetter setter) { bridge() = std::move(setter); }
bool CharacterAnimation::installed() { return static_cast<bool>(bridge()); }

void CharacterAnimation::setFloat(GameObject& object, const std::string& parameter, float value) {
  // Calling an empty std::function throws, so with no bridge installed the value is dropped.
  if (const FloatSetter& setter = bridge()) setter(object, parameter, value);
}

}  // namespace tp
