// SPDX-License-Identifier: MIT
#pragma once
#include "minigames/drag_tool.h"
#include "platform/reflect/event_list.h"

/// A blade dragged over pieces tagged "algie". Every frame, held or resting,
/// it casts a 1.0 ray along its own up axis and logs "enter" for a piece
/// it meets; one second later ("ItemFalse") the piece is cut once: the
/// effect plays, the main camera's CameraShake shakes, the piece goes and
/// the new count is logged. The fifth cut shows `finish` with KelvoInvoke
/// as its one run-time click listener. Release glides the blade to `endPos`
/// in 0.5 s; "BackPos" then pauses the glide, applies the rest pose and
/// ends every sequence.
class DragRayCastBlade : public DragTool {
 public:
  static constexpr float kRayLength = 1.0f;
  static constexpr int kDoneAbove = 4;
  static constexpr float kGlideSeconds = 0.5f;

  tp::EventList endEvent;

  /// Runs endEvent.
  void KelvoInvoke();

  void update() override;
  void onPointerDown(const tp::PointerEvent& e) override;
  void onPointerUp(const tp::PointerEvent& e) override;
  static void bind(tp::Binder<DragRayCastBlade>& b);

 private:
  tp::Sequence BackPos();
  tp::Sequence ItemFalse(tp::Ref<tp::GameObject> piece);
};
