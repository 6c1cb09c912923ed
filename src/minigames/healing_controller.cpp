// SPDX-License-Identifier: MIT
#include "minigames/healing_controller.h"

#include "flow/require.h"
#include "platform/core/game_object.h"
#include "platform/core/singleton.h"
#include "platform/reflect/registry.h"
#include "platform/render/particle_system.h"
#include "platform/ui/image.h"
#include "presentation/scale_up.h"

// Holds the state of the healing game and its timed steps. The tool buttons reach it through this
// pointer, call cottonhealing() for each contact report and start bandagetrue once the bar has
// passed the full mark. The sequences wait and then call pulse() to draw attention to the next
// button.
tp::Ref<healingController> healingController::instance;

void healingController::awake() {
  tp::singleton::takeNewest(instance, *this);
  // The hand stays hidden until a tool button shows it.
  hand->setActive(false);
}

void healingController::start() { startSequence("btn1Ani"); }

// at() throws on an index outside btn, so the list needs three entries for the sequences here.
void healingController::pulse(std::size_t index) { requireComponent<ScaleUp>(*btn.at(index)).setEnabled(true); }

tp::Sequence healingController::btn1Ani() {
  co_await tp::wait(3);
  pulse(0);
}

void healingController::cottonhealing() {
  const float f = sharkHealth->fillAmount();
  if (f < kFullAbove) {
    // From an empty bar it takes about 392 steps to reach 0.98. The step that crosses the mark
    // leaves the bar just above it, and the next step sets it to 1.
    sharkHealth->setFillAmount(f + kStep);
    spark->play();
  } else if (f > kFullAbove) {
    sharkHealth->setFillAmount(1);
    spark->stop();
  }
}

tp::Sequence healingController::bandagetrue() {
  explosion->play();
  // The healing step that crossed the mark has just played spark, so it is stopped here.
  spark->stop();
  co_await tp::wait(1);
  pulse(1);
}

tp::Sequence healingController::lastItem() {
  co_await tp::wait(1);
  pulse(2);
  // Set after the wait, so last stays false during the second before the third button pulses.
  last = true;
}

void healingController::bind(tp::Binder<healingController>& b) {
  b.field("hand", &healingController::hand)
      .field("btn", &healingController::btn)
      .field("bandageShark", &healingController::bandageShark)
      .field("Player", &healingController::Player)
      .field("sharkHealth", &healingController::sharkHealth)
      .field("spark", &healingController::spark)
      .field("explosion", &healingController::explosion)
      .field("last", &healingController::last);
  b.op("cottonhealing", &healingController::cottonhealing);
  b.sequence("btn1Ani", &healingController::btn1Ani)
      .sequence("bandagetrue", &healingController::bandagetrue)
      .sequence("lastItem", &healingController::lastItem);
}

TP_REGISTER_COMPONENT(healingController);
