// SPDX-License-Identifier: MIT
#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

namespace tp::app {

/// One timed input of a sim script.
struct SimEvent {
  enum class Kind { PointerDown, PointerMove, PointerUp, Click, Key, Axis, Call, TouchDown, TouchMove, TouchUp };
  Kind kind;
  std::optional<double> at;         // seconds of sim time
  std::optional<long long> frame;   // or a frame number
  std::optional<glm::vec2> point;   // screen pixels
  std::string object;               // object path (pointer on object, click, call)
  std::string name;                 // key or axis name, or the operation
  std::string component;            // for calls
  bool down = true;                 // keys
  float value = 0;                  // axes
  long long finger = 0;             // touches: the finger's id
  nlohmann::json arg;               // call argument
  std::string describe() const;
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

 private:
  std::vector<SimEvent> events_;
  std::vector<bool> done_;
};

/// Applies one event to the running game; returns false (after one log line)
/// when the event names something that is not there.
bool applySimEvent(const SimEvent& event);

}  // namespace tp::app
