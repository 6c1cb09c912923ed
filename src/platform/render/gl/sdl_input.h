// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

union SDL_Event;

namespace tp {

/// Turns SDL events into the game's input: the mouse pointer, the fingers by
/// their SDL ids (the engine's input makes the first of them the pointer and
/// decides which drags look around), the "Horizontal"/"Vertical" axes (WASD
/// and arrows, raw -1..1, else a gamepad's left stick), look motion from a
/// right-button drag (+Y up), Escape as back, F11 as the fullscreen switch,
/// and the window's focus. Positions are drawable pixels from the top-left
/// corner.
class SdlInput {
 public:
  /// Drawable pixels per window unit (2 on a high-DPI screen) and the drawable size.
  void setScale(glm::vec2 pixelsPerUnit, glm::ivec2 drawableSize);
  /// Clears what lasts one frame (deltas, presses and releases).
  void beginFrame();
  /// Takes one event; false for events that are not input.
  bool handle(const SDL_Event& event);

  float horizontal() const;
  float vertical() const;
  /// The stick's value for an axis while no key of that axis is held and the
  /// stick is out of its dead zone; else 0 (the keys, fed as keys, drive it).
  float stickHorizontal() const { return (left_ || right_) ? 0 : stick_.x; }
  float stickVertical() const { return (up_ || down_) ? 0 : -stick_.y; }
  /// Pixels the mouse moved this frame with the right button held.
  glm::vec2 look() const { return look_; }
  /// Fingers on the screen now.
  int fingerCount() const { return fingersDown_; }
  glm::vec2 pointer() const { return pointer_; }
  bool pointerHeld() const { return held_; }
  bool pointerPressed() const { return pressed_; }
  bool pointerReleased() const { return released_; }
  bool backPressed() const { return back_; }
  bool fullscreenToggled() const { return fullscreen_; }
  bool quitRequested() const { return quit_; }
  bool focused() const { return focused_; }
  bool resized() const { return resized_; }

  /// Hands this frame's input to the engine's input module (origin at the
  /// bottom-left there): the mouse pointer while no finger is down, its
  /// press and release as button 0, the frame's finger events in order, the
  /// stick as "Horizontal"/"Vertical" values (set when it moves, cleared when
  /// it returns to rest, so an on-screen stick is not overridden) and the
  /// right-button drag as look motion. Call once per frame after handling the
  /// events.
  void feedEngine(glm::ivec2 drawableSize);
  /// Hands a key event to the input module by the key's name ("a", "left", "escape").
  static void feedKey(const SDL_Event& event);

 private:
  glm::vec2 toPixels(float x, float y) const { return {x * scale_.x, y * scale_.y}; }
  glm::vec2 fingerToPixels(float x, float y) const { return {x * drawable_.x, y * drawable_.y}; }

  glm::vec2 scale_{1, 1};
  glm::vec2 drawable_{1, 1};
  glm::vec2 pointer_{0, 0};
  glm::vec2 look_{0, 0};
  glm::vec2 stick_{0, 0};
  bool held_ = false, pressed_ = false, released_ = false;
  bool rightHeld_ = false;
  bool left_ = false, right_ = false, up_ = false, down_ = false;
  bool back_ = false, fullscreen_ = false, quit_ = false, focused_ = true, resized_ = false;
  struct FingerEvent {
    enum class Kind { Down, Move, Up } kind;
    std::int64_t id;
    glm::vec2 position;  // drawable pixels from the top-left
  };
  std::vector<FingerEvent> fingerEvents_;
  int fingersDown_ = 0;
  bool lostHolds_ = false;  // focus went away with holds under way
  glm::vec2 fedStick_{0, 0};
};

}  // namespace tp
