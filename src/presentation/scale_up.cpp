// SPDX-License-Identifier: MIT
#include "presentation/scale_up.h"

#include "platform/core/game_object.h"
#include "platform/reflect/registry.h"
#include "platform/tween/tween.h"

namespace {

// Pulses the object's scale by a named sequence that ends by starting itself again, so each cycle
// is a new run of scalehel. This time is waited twice per cycle.
constexpr double kHalfCycleSeconds = 1;

}  // namespace

void ScaleUp::onEnable() { startSequence("scalehel"); }

void ScaleUp::onDisable() {
  // Ends the cycle at whichever wait it had reached; the pause then holds a tween still under way.
  stopAllSequences();
  tp::Tween::pause(gameObject());
}

tp::Sequence ScaleUp::scalehel() {
  co_await tp::wait(kHalfCycleSeconds);
  tp::Tween::scaleTo(gameObject(), tweenArgs("scale", FinalScale));
  co_await tp::wait(kHalfCycleSeconds);
  tp::Tween::scaleTo(gameObject(), tweenArgs("scale", glm::vec3(1)));
  startSequence("scalehel");
}

void ScaleUp::bind(tp::Binder<ScaleUp>& b) {
  b.field("FinalScale", &ScaleUp::FinalScale);
  bindTweenArguments(b);
  b.sequence("scalehel", &ScaleUp::scalehel);
}

TP_REGISTER_COMPONENT(ScaleUp);
