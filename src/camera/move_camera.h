// SPDX-License-Identifier: MIT
#pragma once
#include "platform/core/component.h"
#include "platform/core/node.h"
#include "platform/reflect/binder_fwd.h"

/// Eases its camera towards a view node: after each frame's updates, with
/// t = frame time x trasitionSpeed (at most 1), the position closes a
/// fraction t of the gap and each Euler angle turns a fraction t the shorter
/// way round, so the camera never overshoots and lands at once when t is 1.
/// Easing starts with the first activation (`app`) and is never switched off.
/// While the view hangs from `clearFrom` (the player's view pivot), the
/// camera stays on the near side of any solid between that node and itself,
/// `clearance` short of it, so indoors it never looks through a wall or floor.
class MoveCamera : public tp::Component {
 public:
  float trasitionSpeed = 0;
  tp::Ref<tp::Node> currentview;
  bool app = false;
  tp::Ref<tp::Node> clearFrom;
  float clearance = 0.25f;

  void onEnable() override;
  void lateUpdate() override;
  static void bind(tp::Binder<MoveCamera>& b);
};
