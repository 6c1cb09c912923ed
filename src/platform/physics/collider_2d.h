// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>
#include <optional>

#include "platform/core/component.h"
#include "platform/physics/canvas_rect.h"
#include "platform/reflect/binder_fwd.h"

namespace tp {

/// Base of the 2D colliders of UI elements, in canvas space. Each fixed step
/// (after the 3D events) every pair of enabled 2D colliders on active objects,
/// one of them a trigger, whose rectangles overlap (edges touching do not
/// count) reports 2D trigger enter/stay/exit with the same rules as the 3D
/// ones: exits, enters, stays; enter on the first step of an overlap, stay on
/// the following ones; switched off it ends silently, on again it enters anew.
/// Receivers: every component of each collider's object, A's first.
class Collider2D : public Component {
 public:
  bool isTrigger = false;

  /// The rectangle now, or nothing when it cannot be told (logged once).
  virtual std::optional<CanvasRect> rect() const = 0;

  void onEnable() override;
  void onDisable() override;

  // Used by the physics system.
  std::uint64_t serial = 0;  // event order key, from the first switch-on
  bool registered = false;
  mutable bool reportedBadRect = false;

 protected:
  template <class T>
  static void bindCollider2D(Binder<T>& b) {
    b.field("isTrigger", &Collider2D::isTrigger);
  }
};

/// A box in canvas pixels: `size` (scaled by the node) centred at the node's
/// position plus `offset`; with no size (0 × 0) it takes the rectangle of the
/// UI element on its object (a CanvasRectSource), moved by `offset`.
class BoxCollider2D : public Collider2D {
 public:
  glm::vec2 offset{0.0f};
  glm::vec2 size{0.0f};
  std::optional<CanvasRect> rect() const override;
  static void bind(Binder<BoxCollider2D>& b);
};

}  // namespace tp
