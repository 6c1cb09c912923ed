// SPDX-License-Identifier: MIT
#pragma once
// Header-only: the UI takes pointer events too, without linking input.
#include <functional>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace tp {

/// What a pointer callback (onPointerDown / onPointerDrag / onPointerUp) is told.
struct PointerEvent {
  glm::vec2 position{0.0f};       ///< pixels, origin at the bottom-left
  glm::vec2 delta{0.0f};          ///< movement since the last frame
  glm::vec2 pressPosition{0.0f};  ///< where the press began
  int button = 0;                 ///< 0: primary (mouse left, a finger)
  glm::vec3 worldPoint{0.0f};     ///< 3D picking: where the press ray met the collider
  bool overTarget = false;        ///< the pointer is over the pressed object now
};

/// A pointer as the input step latched it this frame.
struct PointerFrame {
  glm::vec2 position{0.0f};
  glm::vec2 delta{0.0f};
  bool pressed = false;   ///< went down this frame
  bool held = false;      ///< is down now
  bool released = false;  ///< went up this frame
  int pointerId = 0;      ///< 0: the primary pointer; other fingers have their own
  /// Whether the pointer hovers over what lies under it: a mouse once its
  /// position was reported, a finger only while it touches the screen. A
  /// pointer that neither hovers nor is pressed, held or released is over
  /// nothing, in the UI as for colliders, and nothing is cast for it.
  bool hovers = true;
};

/// The UI's say in pointer picking. Called once per frame by the input step
/// for each pointer: the latched primary pointer first (before colliders are
/// picked), then every other finger on the screen; the UI does its own
/// element events inside and returns true when it takes that pointer this
/// frame (an element under a press, or a UI drag going on). A press the
/// UI takes reaches no collider; a collider press already under way keeps
/// getting its drags and its release whatever the UI says.
using UiPointerHandler = std::function<bool(const PointerFrame&)>;

inline UiPointerHandler& uiPointerHandler() {
  static UiPointerHandler handler;
  return handler;
}
/// The UI registers its handler here (an empty function removes it).
inline void setUiPointerHandler(UiPointerHandler handler) { uiPointerHandler() = std::move(handler); }

}  // namespace tp
