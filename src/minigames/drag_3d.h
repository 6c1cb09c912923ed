// SPDX-License-Identifier: MIT
#pragma once
#include "minigames/drag_tool.h"

namespace tp {
class AudioSource;
class Collider;
}  // namespace tp

/// A hand tool dragged over a target covered with pieces tagged "front",
/// "left" or "right", found by trigger contact only. A contact of
/// `upperPart` (tagged "c2") with a piece plays `particle` and sets `check`;
/// the next stay report while `check` is set starts "ItemFalse", which
/// clears `check` at once and removes the piece one second later, at most
/// once. The 61st removal shows `finish`. Zones tagged "leftMove",
/// "frontMove" and "rightMove" tilt a tool tagged "c1". Release snaps it to
/// `endPos` under `parentObj`; "BackPos" snaps again at 0.5 s and ends
/// every sequence at 1 s.
class Drag3D : public DragTool {
 public:
  static constexpr int kDoneAbove = 60;
  static constexpr int kTiltZoneCount = 3;

  tp::Ref<tp::AudioSource> playSound;
  tp::Ref<tp::GameObject> upperPart;
  bool check = false;

  void onPointerDown(const tp::PointerEvent& e) override;
  void onPointerUp(const tp::PointerEvent& e) override;
  void onTriggerEnter(tp::Collider& other) override;
  void onTriggerStay(tp::Collider& other) override;
  void onTriggerExit(tp::Collider& other) override;
  static void bind(tp::Binder<Drag3D>& b);

 private:
  tp::Sequence BackPos();
  tp::Sequence ItemFalse(tp::Ref<tp::GameObject> piece);
};
