// SPDX-License-Identifier: MIT
#pragma once
#include "minigames/drag_tool.h"

namespace tp {
class AudioSource;
class Collider;
}  // namespace tp

/// A hand tool dragged over a target covered with pieces tagged "left".
/// While held it plays `playSound` and casts a 0.5 ray out of its underside
/// every frame; a "left" piece under the ray, or touched by `upperPart`
/// (tagged "c2") while `check` is set, is removed one second later
/// ("ItemFalse"), at most once. The 71st removal shows `finish`. Zones
/// tagged "leftMove", "frontMove", "rightMove" and "backMove" tilt a tool
/// tagged "c1". Release snaps it to `endPos` under `parentObj`, and
/// "BackPos" snaps it again 0.5 s later and ends every sequence at 1 s.
class DragRayCast : public DragTool {
 public:
  static constexpr float kRayLength = 0.5f;
  static constexpr int kDoneAbove = 70;

  tp::Ref<tp::AudioSource> playSound;
  tp::Ref<tp::GameObject> upperPart;
  bool clamping = false;
  bool check = false;

  void update() override;
  void onPointerDown(const tp::PointerEvent& e) override;
  void onPointerUp(const tp::PointerEvent& e) override;
  void onTriggerEnter(tp::Collider& other) override;
  void onTriggerStay(tp::Collider& other) override;
  void onTriggerExit(tp::Collider& other) override;
  static void bind(tp::Binder<DragRayCast>& b);

 private:
  tp::Sequence BackPos();
  tp::Sequence ItemFalse(tp::Ref<tp::GameObject> piece);
  bool contactRules() const;
};
