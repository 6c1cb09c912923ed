// SPDX-License-Identifier: MIT
#include "minigames/machine_move.h"

#include <glm/glm.hpp>

#include "flow/require.h"
#include "platform/core/game_object.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/reflect/registry.h"
#include "platform/ui/slider.h"
#include "presentation/change_material.h"

namespace {

// Moves a machine between random waypoints while a button is held, and fills a progress slider on
// the same frames. onClick and onclickUp only switch machineCheck; update() does the work and
// starts invokefunction when the slider reaches maxValue. This helper limits each move to maxStep
// and returns the target itself when it is that close, so the machine does not overshoot, and a
// zero distance is not divided by.
glm::vec3 moveTowards(glm::vec3 from, glm::vec3 to, float maxStep) {
  const glm::vec3 d = to - from;
  const float length = glm::length(d);
  return length <= maxStep ? to : from + d / length * maxStep;
}

}  // namespace

void machineMove::start() {
  workSlider->setValue(0);
  // Replaces any value bound to the field before start.
  maxValue = kFullMark;
}

void machineMove::update() {
  if (!machineCheck) return;
  // The next waypoint is chosen inside WPradius, before the machine reaches the point itself. The
  // draw can return the same index again, and at() throws if waypoints is empty.
  if (glm::distance(node().position(), waypoints.at(current)->node().position()) < WPradius)
    current = tp::Random::range(0, static_cast<int>(waypoints.size()));
  const glm::vec3 target = waypoints.at(current)->node().position();
  // Movement is scaled by frame time, so speed is in units per second.
  node().setPosition(moveTowards(node().position(), target, speed * static_cast<float>(tp::Time::deltaTime())));
  tp::Slider& bar = *workSlider;
  if (bar.value() < maxValue) {
    // The end of a fill hides the slider, so a new hold has to show it again.
    bar.gameObject().setActive(true);
    // The step is per frame and not scaled by time: 0.93 takes about 465 frames, near 7.8 s at 60
    // frames a second, and the car change comes after about 350.
    bar.setValue(bar.value() + kStep);
    if (bar.value() >= kCarChangeFrom) requireComponent<ChangeMaterial>(*car).setEnabled(true);
  }
  // Tested after the step, so the frame that fills the bar also ends the task. Clearing
  // machineCheck keeps the next frame from starting the sequence again, and the zero value lets
  // another hold begin from empty.
  if (bar.value() >= maxValue) {
    startSequence("invokefunction");
    machineCheck = false;
    bar.gameObject().setActive(false);
    bar.setValue(0);
  }
}

tp::Sequence machineMove::invokefunction() {
  afterWash.invoke();
  // callCoRoutine gets here without passing through update(), so the slider is hidden here as
  // well.
  workSlider->gameObject().setActive(false);
  co_await tp::wait(1);
  waitEvent.invoke();
}

void machineMove::onClick() { machineCheck = true; }
// The slider value is left alone, so the next hold continues from it.
void machineMove::onclickUp() { machineCheck = false; }
void machineMove::callCoRoutine() { startSequence("invokefunction"); }

void machineMove::bind(tp::Binder<machineMove>& b) {
  b.field("waypoints", &machineMove::waypoints)
      .field("car", &machineMove::car)
      .field("current", &machineMove::current)
      .field("speed", &machineMove::speed)
      .field("machineCheck", &machineMove::machineCheck)
      .field("workSlider", &machineMove::workSlider)
      .field("maxValue", &machineMove::maxValue)
      .field("afterWash", &machineMove::afterWash)
      .field("waitEvent", &machineMove::waitEvent);
  b.op("onClick", &machineMove::onClick).op("onclickUp", &machineMove::onclickUp).op("callCoRoutine", &machineMove::callCoRoutine);
  b.sequence("invokefunction", &machineMove::invokefunction);
}

TP_REGISTER_COMPONENT(machineMove);
