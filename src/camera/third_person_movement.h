// SPDX-License-Identifier: MIT
#pragma once
#include "platform/core/component.h"
#include "platform/reflect/binder_fwd.h"

namespace tp {
class CharacterController;
}  // namespace tp

/// Walks a character with its capsule controller from the raw "Horizontal"
/// and "Vertical" axes: the input (h, v) is taken on the ground plane of the
/// main camera's view (v along where it looks, h to its right; world x and z
/// without a camera), capped at length 1 so that a diagonal is no faster
/// than a straight walk, and moved at `speed` units per second with
/// collisions. Input shorter than kDeadZone moves nothing.
///
/// A capsule move has no gravity of its own, so a walk also presses down:
/// on the ground by as much as it goes forward (it keeps to ramps and stairs
/// down to 45 degrees), in the air by a fall that gathers speed at kGravity.
class ThirdPersonMovement : public tp::Component {
 public:
  static constexpr float kDeadZone = 0.1f;
  static constexpr float kGravity = 9.81f;
  static constexpr float kMaxFall = 20;

  tp::Ref<tp::CharacterController> controler;
  float speed = 6;

  void update() override;
  static void bind(tp::Binder<ThirdPersonMovement>& b);

 private:
  float fallSpeed_ = 0;
};
