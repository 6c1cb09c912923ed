// SPDX-License-Identifier: MIT
#pragma once
#include <glm/vec3.hpp>

#include "platform/core/component.h"
#include "platform/reflect/binder_fwd.h"

/// Piece tags whose contact a hand tool tracks: leaving one of them ends it.
inline constexpr const char* kContactTags[] = {"front", "left", "right"};

namespace tp {
class Button;
class Camera;
class ParticleSystem;
}  // namespace tp

/// The press-drag-release frame of the hand tools dragged over a target
/// (DragRayCast, Drag3D, DragRayCastBlade), driven by the pointer callbacks
/// on the tool's own collider.
///
/// grab(): `Dragging` on, the tool leaves its parent (world pose kept) and
/// `Offset` becomes the tool's screen point minus the pointer. Each drag
/// then puts the tool at the screen-to-world point of pointer + `Offset`: it
/// slides in the plane of its press-time camera depth and keeps the finger's
/// offset; only the position is written. `current` counts removed pieces; a
/// removal (removePiece) counts a piece only while it is still active.
class DragTool : public tp::Component {
 public:
  tp::Ref<tp::GameObject> parentObj;
  tp::Ref<tp::GameObject> startPos;
  tp::Ref<tp::GameObject> endPos;
  tp::Ref<tp::ParticleSystem> particle;
  tp::Ref<tp::Button> finish;
  tp::Ref<tp::Camera> mainCamera;

  bool Dragging = false;
  glm::vec3 Offset{0.0f};
  glm::vec3 position{0.0f};
  int current = 0;

  void start() override;
  void onPointerDrag(const tp::PointerEvent& e) override;

 protected:
  /// The press steps every tool shares: Dragging, leaving the parent, Offset.
  void grab();
  /// Back under parentObj's node, world pose kept.
  void reattach();
  /// World position and rotation of `pose`.
  void placeAt(const tp::Ref<tp::GameObject>& pose);
  /// Disables the piece's box collider, deactivates it and counts it, when it
  /// is still active in the hierarchy (a piece already gone counts nothing).
  void removePiece(tp::GameObject& piece);
  /// Shows the finish button once `current` is above `threshold`.
  void showFinishAbove(int threshold);

  template <class T>
  static void bindDragTool(tp::Binder<T>& b);
};
