// SPDX-License-Identifier: MIT
#pragma once
#include <deque>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "app/sim_script.h"

namespace tp::app {

/// The bot's hands: the movement axes, and pointer gestures played one step a
/// frame through the sim's own input path (the events a script would give).
class BotInput {
 public:
  /// Sets "Horizontal" and "Vertical" as a script's axis events do; (0, 0) releases them.
  void setAxes(glm::vec2 axes);
  glm::vec2 axes() const { return axes_; }

  /// Queues a gesture step: the events to apply on one frame, then `waitFrames` idle frames.
  void queue(std::vector<SimEvent> events, int waitFrames = 0);
  void wait(int frames) { queue({}, frames); }
  /// A tap at a screen point: down this frame, up the next.
  void tap(glm::vec2 point, int settleFrames = 20);
  /// Press at `from`, move through `path` (`framesPerPoint` each), release.
  void drag(glm::vec2 from, const std::vector<glm::vec2>& path, int framesPerPoint, int holdFrames = 0);
  /// Press at a point and keep the pointer down for `frames`.
  void hold(glm::vec2 point, int frames);
  void hover(glm::vec2 point, int frames);

  /// Whether a gesture is under way (the bot then waits for it).
  bool busy() const { return !steps_.empty(); }
  /// Applies this frame's step of the gesture under way.
  void frame();
  /// Drops the rest of the gesture; a held pointer is let go.
  void cancel();

  static SimEvent pointer(SimEvent::Kind kind, glm::vec2 point);
  static SimEvent pointerUp();

 private:
  struct Step {
    std::vector<SimEvent> events;
    int waitFrames = 0;
  };
  std::deque<Step> steps_;
  glm::vec2 axes_{0.0f};
  bool pressed_ = false;
};

}  // namespace tp::app
