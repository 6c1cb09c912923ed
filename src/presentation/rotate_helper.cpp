// SPDX-License-Identifier: MIT
#include "presentation/rotate_helper.h"

#include "platform/core/game_object.h"
#include "platform/reflect/registry.h"
#include "platform/tween/tween.h"

// Builds the rotation's argument table anew at each activation, so a changed FinalRotation, st or
// time counts from the next one. The resume comes first and picks up what onDisable paused.
void RotateHelper::onEnable() {
  tp::Tween::resume(gameObject());
  tp::Tween::rotateBy(gameObject(), tweenArgs(st, FinalRotation));
}

void RotateHelper::onDisable() { tp::Tween::pause(gameObject()); }

void RotateHelper::bind(tp::Binder<RotateHelper>& b) {
  b.field("FinalRotation", &RotateHelper::FinalRotation);
  bindTweenArguments(b);
  b.field("st", &RotateHelper::st);
}

TP_REGISTER_COMPONENT(RotateHelper);
