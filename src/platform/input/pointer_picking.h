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
/// or over nothing, presses nothing. Calls are guarded; components of an
/// inactive object are skipped.
class PointerPicking {
 public:
  /// `uiTookPress`: the UI handler claimed this frame.
  void step(const PointerFrame& pointer, bool uiTookPress);
  /// The object pressed and not yet released, or null.
  GameObject* pressedObject() const;

 private:
  PointerEvent event(const PointerFrame& pointer) const;
  Ref<GameObject> pressedObject_;
  glm::vec2 pressPosition_{0.0f};
  glm::vec3 worldPoint_{0.0f};
};

}  // namespace tp
