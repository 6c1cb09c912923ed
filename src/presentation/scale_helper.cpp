// SPDX-License-Identifier: MIT
#include "presentation/scale_helper.h"

#include "platform/core/game_object.h"
#include "platform/reflect/registry.h"
#include "platform/tween/tween.h"

// Starts scale tweens for two ops that differ only in their target, FinalScale or a fixed (1, 1,
// 1). The argument table is built at the call, so changed fields count from the next one.
void ScaleHelper::scaleUp() { tp::Tween::scaleTo(gameObject(), tweenArgs("scale", FinalScale)); }

void ScaleHelper::scaleDown() { tp::Tween::scaleTo(gameObject(), tweenArgs("scale", glm::vec3(1))); }

void ScaleHelper::bind(tp::Binder<ScaleHelper>& b) {
  b.field("FinalScale", &ScaleHelper::FinalScale);
  bindTweenArguments(b);
  b.op("scaleUp", &ScaleHelper::scaleUp).op("scaleDown", &ScaleHelper::scaleDown);
}

TP_REGISTER_COMPONENT(ScaleHelper);
