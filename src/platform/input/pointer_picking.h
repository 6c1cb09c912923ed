// SPDX-License-Identifier: MIT
#pragma once
#include "platform/core/ref.h"
#include "platform/input/pointer_event.h"

namespace tp {

class GameObject;

/// Pointer events on 3D colliders, once per frame after the UI had its say.
///
/// A press of the primary pointer casts the main camera's ray through it (up
/// to the far plane, default ray-cast layers, triggers as the global setting
/// says) and presses the first collider hit: every component of that
/// collider's object gets onPointerDown. Each later frame while the pointer is
/// held they get onPointerDrag, and on release onPointerUp, even when the
/// pointer has left the object. A press the UI takes, or with no main camera,
/// or over nothing, presses nothing. Other fingers never press colliders, so
/// a second finger cannot take over a drag; a hold that leaves the screen
/// ends as a release (InputState::releaseOutside).
///
/// Hover: each frame the collider under a hovering pointer (not covered by
/// a UI element) is the hovered one; its components get onPointerEnter on
/// the frame it becomes so, onPointerOver on that and every later frame it
/// stays so, and onPointerExit when it stops (the pointer moved off it, a
/// UI element came over it, the finger lifted, or its collider went away;
/// an object that went inactive hears no exit). Calls are guarded;
/// components of an inactive object are skipped.
class PointerPicking {
 public:
  /// `uiTookPress`: the UI handler claimed this frame.
  /// `uiTookPress`: the UI handler claimed this frame; `overUi`: a UI
  /// element lies under the pointer.
  void step(const PointerFrame& pointer, bool uiTookPress, bool overUi = false);
  /// The object pressed and not yet released, or null.
  GameObject* pressedObject() const;
  /// The object hovered this frame, or null.
  GameObject* hoveredObject() const;

 private:
  PointerEvent event(const PointerFrame& pointer) const;
  void hover(const PointerFrame& pointer, bool overUi);
  Ref<GameObject> pressedObject_;
  Ref<GameObject> hoveredObject_;
  glm::vec2 pressPosition_{0.0f};
  glm::vec3 worldPoint_{0.0f};
};

}  // namespace tp
