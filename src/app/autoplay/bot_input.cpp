// SPDX-License-Identifier: MIT
#include "app/autoplay/bot_input.h"

#include "platform/input/input.h"

namespace tp::app {

// Feeds the bot's decisions to the input system. Axes take effect at once, and a zero pair clears
// both overrides instead of setting them to 0. Pointer gestures are queued as steps, each a batch
// of events and a wait, which frame() works through in order, so gestures advance only while it is
// called.
void BotInput::setAxes(glm::vec2 axes) {
  if (axes == axes_) return;
  axes_ = axes;
  if (axes == glm::vec2(0.0f)) {
    Input::clearAxis("Horizontal");
    Input::clearAxis("Vertical");
    return;
  }
  Input::setAxis("Horizontal", axes.x);
  Input::setAxis("Vertical", axes.y);
}

SimEvent BotInput::pointer(SimEvent::Kind kind, glm::vec2 point) {
  SimEvent e{};
  e.kind = kind;
  e.point = point;
  return e;
}

SimEvent BotInput::pointerUp() {
  SimEvent e{};
  e.kind = SimEvent::Kind::PointerUp;
  return e;
}

void BotInput::queue(std::vector<SimEvent> events, int waitFrames) { steps_.push_back({std::move(events), waitFrames}); }

void BotInput::tap(glm::vec2 point, int settleFrames) {
  // Press and release are separate steps, so they land in different frame() calls.
  queue({pointer(SimEvent::Kind::PointerMove, point), pointer(SimEvent::Kind::PointerDown, point)});
  queue({pointerUp()}, settleFrames);
}

void BotInput::drag(glm::vec2 from, const std::vector<glm::vec2>& path, int framesPerPoint, int holdFrames) {
  queue({pointer(SimEvent::Kind::PointerMove, from), pointer(SimEvent::Kind::PointerDown, from)}, 1);
  // The call that sends the move counts as a frame: framesPerPoint 3 gives one sending call and
  // two waiting ones.
  for (glm::vec2 p : path) queue({pointer(SimEvent::Kind::PointerMove, p)}, framesPerPoint - 1);
  if (holdFrames > 0) wait(holdFrames);
  queue({pointerUp()}, 10);
}

void BotInput::hold(glm::vec2 point, int frames) {
  queue({pointer(SimEvent::Kind::PointerMove, point), pointer(SimEvent::Kind::PointerDown, point)}, frames);
  queue({pointerUp()}, 10);
}

void BotInput::hover(glm::vec2 point, int frames) { queue({pointer(SimEvent::Kind::PointerMove, point)}, frames); }

void BotInput::frame() {
  if (steps_.empty()) return;
  Step& step = steps_.front();
  if (!step.events.empty()) {
    for (const SimEvent& e : step.events) {
      applySimEvent(e);
      if (e.kind == SimEvent::Kind::PointerDown) pressed_ = true;
      if (e.kind == SimEvent::Kind::PointerUp) pressed_ = false;
    }
    // Emptied so that later calls count down the wait instead of sending again; waitFrames 30 thus
    // takes 31 calls.
    step.events.clear();
    if (step.waitFrames <= 0) steps_.pop_front();
    return;
  }
  if (--step.waitFrames <= 0) steps_.pop_front();
}

void BotInput::cancel() {
  steps_.clear();
  // The queued release is gone by now, so a pointer still down is let go here.
  if (pressed_) applySimEvent(pointerUp());
  pressed_ = false;
}

}  // namespace tp::app
