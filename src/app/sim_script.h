// SPDX-License-Identifier: MIT
#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "app/sim_facts.h"

namespace tp::app {

/// One timed input of a sim script.
struct SimEvent {
  enum class Kind { PointerDown, PointerMove, PointerUp, Click, Key, Axis, Call, TouchDown, TouchMove, TouchUp, Look, Expect, Print };
  Kind kind;
  std::optional<double> at;         // seconds of sim time
  std::optional<long long> frame;   // or a frame number
  std::optional<glm::vec2> point;   // screen pixels; look: the motion in pixels
  std::string object;               // object path (pointer on object, click, call)
  std::string name;                 // key or axis name, or the operation
  std::string component;            // for calls
  bool down = true;                 // keys
  std::optional<float> value;       // axes; none releases the axis
  long long finger = 0;             // touches: the finger's id
  nlohmann::json arg;               // call argument
  SimFact fact;                     // expect, print
  nlohmann::json expected;          // expect
  nlohmann::json source;            // the event as the script wrote it
  std::string describe() const;
  /// Whether the event reaches the game through its input (pointer, keys, axes).
  bool isInput() const;
};

/// A script of timed inputs; see `trespass sim --help`. Events due in the
/// same frame run in the order they are written.
class SimScript {
 public:
  /// Throws std::runtime_error with a message naming the event at fault.
  static SimScript parse(const nlohmann::json& script);
  static SimScript load(const std::filesystem::path& file);

  /// The events due at `frame` / `time` that have not run yet.
  std::vector<const SimEvent*> due(long long frame, double time);
  const std::vector<SimEvent>& events() const { return events_; }
  /// Each frame's time step, when the script gives them (a recorded game): the run is then
  /// exactly these frames.
  const std::vector<double>& steps() const { return steps_; }
  /// The screen size the script was made for (a recorded game), if it says.
  const std::optional<glm::vec2>& screen() const { return screen_; }
  /// The texts of the script's "logged" facts, to watch the log for.
  std::vector<std::string> watchedTexts() const;

 private:
  std::vector<SimEvent> events_;
  std::vector<double> steps_;
  std::optional<glm::vec2> screen_;
  std::vector<bool> done_;
};

/// What the run's expectations have found so far.
struct SimChecks {
  const LogWatch& watch;
  int failed = 0;
};

/// Applies one event to the running game; returns false (after one log line)
/// when the event names something that is not there or an expectation fails.
bool applySimEvent(const SimEvent& event, SimChecks& checks);
/// The same for callers that count no expectations (tests, bots): a failed one still logs
/// its error line, and a "logged" fact watches nothing.
bool applySimEvent(const SimEvent& event);

}  // namespace tp::app
