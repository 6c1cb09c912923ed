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
class ThirdPersonMovement : public tp::Component {
 public:
  static constexpr float kDeadZone = 0.1f;

  tp::Ref<tp::CharacterController> controler;
  float speed = 6;

  void update() override;
  static void bind(tp::Binder<ThirdPersonMovement>& b);
};
