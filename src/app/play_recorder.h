// SPDX-License-Identifier: MIT
#pragma once
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include <glm/vec2.hpp>
#include <nlohmann/json.hpp>

#include "platform/input/input.h"

namespace tp::app {

struct SimEvent;

/// Writes a played game as a sim script: every input fed to the engine (window or script),
/// as events of the frame it came before, each frame's time step, and the screen size;
/// `trespass sim --script` replays it to the same outcome.
class PlayRecorder {
 public:
  /// Starts watching the input; stops when destroyed.
  PlayRecorder();
  ~PlayRecorder();
  PlayRecorder(const PlayRecorder&) = delete;
  PlayRecorder& operator=(const PlayRecorder&) = delete;

  /// Keeps a scripted event that does not go through the input (a click, a call, a check).
  void keep(const SimEvent& event);
  /// The engine is about to step one frame by `dt`.
  void step(double dt);
  /// The recording so far.
  nlohmann::json script() const;
  /// Writes the recording; false with `why` set when the file cannot be written.
  bool save(const std::filesystem::path& file, std::string& why) const;

 private:
  void feed(const InputFeed& feed);
  nlohmann::json& add(nlohmann::json event);

  nlohmann::json events_ = nlohmann::json::array();
  nlohmann::json steps_ = nlohmann::json::array();
  std::optional<glm::vec2> screen_;
  std::optional<glm::vec2> pointer_;
  std::map<std::string, std::optional<float>, std::less<>> axes_;
};

}  // namespace tp::app
