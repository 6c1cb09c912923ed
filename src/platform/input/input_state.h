// SPDX-License-Identifier: MIT
#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/input/pointer_event.h"

namespace tp {

/// How a named axis turns into values.
///
/// Raw value: the value set through setAxis while one is set; otherwise, for
/// key axes, +1 while a positive key is held, -1 while a negative one is, 0
/// for both or none; for pointer axes, this frame's look motion in pixels x
/// `sensitivity` (see InputState::addLook: drags on the free screen, not
/// mere pointer movement).
/// Smoothed value (key axes): moves towards a non-zero raw value at
/// `sensitivity` units per second, jumping to 0 first when the raw value
/// has the other sign (`snap`), and falls back to 0 at `gravity` units per
/// second when the raw value is 0; values within `dead` of 0 read as 0.
/// Pointer axes are not smoothed. Time is unscaled: a paused game still reads input.
struct AxisConfig {
  enum class Source { Keys, PointerX, PointerY };
  std::string name;
  Source source = Source::Keys;
  std::vector<std::string> positive, negative;
  float gravity = 3.0f;
  float sensitivity = 3.0f;
  float dead = 0.001f;
  bool snap = true;
};

/// The default axes: "Horizontal" (right/d, left/a), "Vertical" (up/w,
/// down/s), "Mouse X" and "Mouse Y" (0.1 per pixel of pointer movement).
std::vector<AxisConfig> defaultAxes();

/// One finger on the screen as the input step latched it.
struct Touch {
  /// The id the window layer (or a script) gave the finger.
  std::int64_t fingerId = 0;
  /// The UI pointer that carries it: 0 for the finger that is the primary
  /// pointer, kFirstFingerPointer and up for the others.
  int pointerId = 0;
  glm::vec2 position{0.0f};
  glm::vec2 deltaPosition{0.0f};
  enum class Phase { Began, Moved, Stationary, Ended } phase = Phase::Began;
};

/// The pointer frame of one touch (for the UI's pointer handler).
[[nodiscard]] PointerFrame pointerFrameOf(const Touch& touch);

/// Pointer, buttons, keys, fingers and axes, fed at any time and latched
/// once per frame by beginFrame(): a press and a release between two frames
/// both show in the next one (down and up, not held).
///
/// Fingers are kept apart by their ids. The first finger down while no
/// finger is the primary pointer becomes it (its moves move the pointer, its
/// lift releases button 0), so a finger taps the UI as the mouse does; the
/// others are touches of their own. A finger shows as Began on the frame
/// after it went down, Ended on the frame after it lifted (Began first if
/// both came between two frames), then it is gone.
class InputState {
 public:
  static constexpr int kButtons = 3;
  /// UI pointer id of the first finger that is not the primary pointer.
  static constexpr int kFirstFingerPointer = 2;

  InputState();
  // The axes hold pointers to the key latches.
  InputState(const InputState&) = delete;
  InputState& operator=(const InputState&) = delete;

  // Feeding (window layer, sim script, tests).
  void setPointer(glm::vec2 position);
  void pressPointer(int button = 0);
  void releasePointer(int button = 0);
  /// Key names are case-insensitive ("space", "a", "left", "escape"...).
  void setKey(std::string_view name, bool down);
  /// Holds an axis at a raw value (an on-screen stick, a script) until cleared.
  void setAxis(std::string_view name, float value);
  void clearAxis(std::string_view name);
  void addAxis(AxisConfig config);
  void touchDown(std::int64_t finger, glm::vec2 position);
  void touchMove(std::int64_t finger, glm::vec2 position);
  void touchUp(std::int64_t finger, glm::vec2 position);
  /// Look motion in pixels from outside the pointers (a right-button drag),
  /// added to the pointer axes of the next frame.
  void addLookMotion(glm::vec2 pixels);
  /// Ends the mouse's holds as releases when its pointer is outside the
  /// screen (0, 0)-`screen`, so a drag that leaves the window does not hang
  /// on. Fingers are left alone: a finger that slides off a touch screen
  /// lifts, and the window layer reports that.
  void releaseOutside(glm::vec2 screen);
  /// Ends every hold as a release (the window lost the pointer and the
  /// fingers, so their ups will not come).
  void releaseAll();

  /// Latches what was fed since the last frame; `dt` is the unscaled frame time.
  void beginFrame(double dt);
  /// Adds this frame's look motion (pixels) from the pointers to the pointer
  /// axes that are not held by setAxis; the input step calls it after
  /// deciding which drags look (see LookDrag).
  void addLook(glm::vec2 pixels);

  // Reading.
  glm::vec2 pointerPosition() const { return position_; }
  glm::vec2 pointerDelta() const { return delta_; }
  bool buttonDown(int button) const;
  bool button(int button) const;
  bool buttonUp(int button) const;
  bool keyDown(std::string_view name) const;
  bool key(std::string_view name) const;
  bool keyUp(std::string_view name) const;
  bool anyKey() const;
  /// Unknown names read 0 (and the caller may log it).
  std::optional<float> axis(std::string_view name) const;
  std::optional<float> axisRaw(std::string_view name) const;
  PointerFrame pointerFrame() const;
  /// The fingers this frame, in the order they went down.
  const std::vector<Touch>& touches() const { return touches_; }

 private:
  struct Latch {
    bool rawHeld = false;
    int downs = 0, ups = 0;  // since the last frame
    bool held = false, down = false, up = false;
    void press() { if (!rawHeld) { rawHeld = true; ++downs; } }
    void release() { if (rawHeld) { rawHeld = false; ++ups; } }
    void latch() { held = rawHeld; down = downs > 0; up = ups > 0; downs = ups = 0; }
  };
  struct Axis {
    AxisConfig config;
    std::optional<float> forced;
    float raw = 0, smooth = 0;
    // The latches of the config's keys, null for a key never fed yet (see resolveAxisKeys).
    std::vector<const Latch*> positiveKeys, negativeKeys;
  };
  /// Looks the key axes' keys up again; a key joins keys_ when first fed and never leaves.
  void resolveAxisKeys();
  static constexpr size_t kUnresolved = ~size_t(0);
  size_t keysResolved_ = kUnresolved;  // keys_.size() at the last lookup
  const Axis* findAxis(std::string_view name) const;
  Axis* findAxis(std::string_view name);
  const Latch* findKey(std::string_view name) const;
  struct Finger {
    std::int64_t id = 0;
    int pointerId = 0;
    glm::vec2 raw{0.0f}, previous{0.0f};
    bool rawHeld = true;
    bool latched = false;  // shown as Began already
    bool gone = false;     // shown as Ended: removed at the next latch
  };
  /// The finger with that id that is down now, or null.
  Finger* findFinger(std::int64_t id);
  int freeFingerPointer() const;
  void latchFingers();

  glm::vec2 rawPosition_{0.0f}, position_{0.0f}, previous_{0.0f}, delta_{0.0f};
  bool firstFrame_ = true;
  std::array<Latch, kButtons> buttons_;
  std::map<std::string, Latch, std::less<>> keys_;
  std::vector<Axis> axes_;
  std::vector<Finger> fingers_;
  std::vector<Touch> touches_;
  std::optional<std::int64_t> primaryFinger_;
  bool fingerLifted_ = false;  // the pointer rests where a finger left it
  bool pointerPlaced_ = false;  // a position was ever reported (mouse motion, a touch)
  glm::vec2 fedLook_{0.0f};
};

}  // namespace tp
