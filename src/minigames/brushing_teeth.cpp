// SPDX-License-Identifier: MIT
#include "minigames/brushing_teeth.h"

#include "flow/require.h"
#include "platform/anim/animator.h"
#include "platform/core/game_object.h"
#include "platform/reflect/registry.h"
#include "platform/ui/slider.h"

namespace {
// Fills a bar while brushCheck is set and runs a closing event sequence when the bar reaches its
// mark. The pointer and pick handlers change only brushCheck and the character's animation; update
// reads the flag every frame and does the filling. start arms endBrush and update clears it on
// completion, so a later hold can fill the bar again without completing a second time.
constexpr int kHeldLayer = 1;
}

void brushingTeeth::start() {
  brushSlider->setValue(0);
  // Values loaded into maxValue and endBrush before start are replaced here.
  maxValue = kFullMark;
  endBrush = true;
}

void brushingTeeth::update() {
  if (!brushCheck) return;
  tp::Slider& bar = *brushSlider;
  if (bar.value() < maxValue) {
    bar.gameObject().setActive(true);
    // The step is per frame, not per second: 0.93 / 0.003 is about 310 frames, or roughly 5
    // seconds at 60 frames per second.
    bar.setValue(bar.value() + kStep);
  }
  if (bar.value() >= maxValue && endBrush) {
    // Clearing brushCheck ends the filling even if the button is still down; the next press sets
    // it again.
    brushCheck = false;
    endBrush = false;
    startSequence("invokefunction");
    bar.gameObject().setActive(false);
    bar.setValue(0);
  }
}

tp::Sequence brushingTeeth::invokefunction() {
  afterBrush.invoke();
  // update hides the bar as well, but callCoRoutine can start this sequence without passing
  // through there.
  brushSlider->gameObject().setActive(false);
  co_await tp::wait(waitTime);
  waitEvent.invoke();
}

void brushingTeeth::onClick(const std::string& name) {
  brushCheck = true;
  requireComponent<tp::Animator>(*Character).setBool(name, true);
}

void brushingTeeth::onclickUp(const std::string& name) {
  brushCheck = false;
  requireComponent<tp::Animator>(*Character).setBool(name, false);
}

void brushingTeeth::pickAnim(bool pick) {
  tp::Animator& animator = requireComponent<tp::Animator>(*Character);
  if (pick) {
    animator.setLayerWeight(kHeldLayer, 1);
    brushCheck = true;
  } else {
    brushCheck = false;
    animator.setLayerWeight(kHeldLayer, 0);
  }
}

void brushingTeeth::pickAnim1(bool pick) { brushCheck = pick; }

void brushingTeeth::callCoRoutine() { startSequence("invokefunction"); }

void brushingTeeth::bind(tp::Binder<brushingTeeth>& b) {
  b.field("brushSlider", &brushingTeeth::brushSlider)
      .field("afterBrush", &brushingTeeth::afterBrush)
      .field("waitEvent", &brushingTeeth::waitEvent)
      .field("brushCheck", &brushingTeeth::brushCheck)
      .field("endBrush", &brushingTeeth::endBrush)
      .field("waitTime", &brushingTeeth::waitTime)
      .field("maxValue", &brushingTeeth::maxValue)
      .field("Character", &brushingTeeth::Character);
  b.op("onClick", &brushingTeeth::onClick)
      .op("onclickUp", &brushingTeeth::onclickUp)
      .op("pickAnim", &brushingTeeth::pickAnim)
      .op("pickAnim1", &brushingTeeth::pickAnim1)
      .op("callCoRoutine", &brushingTeeth::callCoRoutine);
  b.sequence("invokefunction", &brushingTeeth::invokefunction);
}

TP_REGISTER_COMPONENT(brushingTeeth);
