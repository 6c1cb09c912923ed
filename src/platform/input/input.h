// SPDX-License-Identifier: MIT
#pragma once
#include <functional>
#include <string>
#include <string_view>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/input/input_state.h"

namespace tp {

/// One call that fed the input, as a recording of a played game keeps it.
struct InputFeed {
  enum class Kind { Pointer, Press, Release, Key, Axis, ClearAxis, TouchDown, TouchMove, TouchUp, Look } kind =
      Kind::Pointer;
  glm::vec2 position{0.0f};  // pointer, touches; look: the motion in pixels
  int button = 0;            // press, release
  std::string name;          // key, axis
  bool down = false;         // key
  float value = 0;           // axis
  std::int64_t finger = 0;   // touches
};

/// The running engine's input, as game code reads it (latched once per frame
/// in the input step), and the calls that feed it (the window layer, the sim
/// script and tests; fed values show from the next input step on).
class Input {
 public:
  // Reading.
  /// Pixels, origin at the bottom-left; z is always 0.
  static glm::vec3 mousePosition();
  static glm::vec2 pointerDelta();
  static bool getMouseButtonDown(int button);
  static bool getMouseButton(int button);
  static bool getMouseButtonUp(int button);
  static bool getKeyDown(std::string_view key);
  static bool getKey(std::string_view key);
  static bool getKeyUp(std::string_view key);
  static bool anyKey();
  /// Smoothed value of a named axis (see AxisConfig); unknown names read 0,
  /// logged once.
  static float getAxis(std::string_view name);
  static float getAxisRaw(std::string_view name);
  /// The fingers on the screen; without any, a held (or just released)
  /// mouse button 0 stands in for one finger.
  static int touchCount();
  static Touch getTouch(int index);

  // Feeding.
  /// Pixels with the origin at the bottom-left of the screen (a window layer
  /// whose y runs down passes height - y).
  static void setPointer(glm::vec2 position);
  static void pressPointer(int button = 0);
  static void releasePointer(int button = 0);
  static void setKey(std::string_view key, bool down);
  /// Holds the axis at `value` until clearAxis (a stick, a gamepad, a script).
  static void setAxis(std::string_view name, float value);
  static void clearAxis(std::string_view name);
  /// Fingers by the ids the window layer gives them (see InputState).
  static void touchDown(std::int64_t finger, glm::vec2 position);
  static void touchMove(std::int64_t finger, glm::vec2 position);
  static void touchUp(std::int64_t finger, glm::vec2 position);
  /// Look motion in pixels that no pointer carries (a right-button drag).
  static void addLookMotion(glm::vec2 pixels);
  /// Sees every feeding call above as it is made (recording a game); empty to stop.
  static void setFeedObserver(std::function<void(const InputFeed&)> observer);

  static InputState& state();
};

}  // namespace tp
