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
class MoveCamera : public tp::Component {
 public:
  float trasitionSpeed = 0;
  tp::Ref<tp::Node> currentview;
  bool app = false;

  void onEnable() override;
  void lateUpdate() override;
  static void bind(tp::Binder<MoveCamera>& b);
};
