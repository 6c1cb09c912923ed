// SPDX-License-Identifier: MIT
#pragma once
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/reflect/binder_fwd.h"

/// Follows a target: each frame while `isMove` is set, the own object's world
/// position moves straight towards `moveObj`'s by at most `speed` x the
/// frame's duration (scaled), stopping exactly on it.
///
/// Scene data: {"type": "MoveHelper", "isMove": true, "moveObj": <object>, "speed": 2}
class MoveHelper : public tp::Component {
 public:
  bool isMove = false;
  tp::Ref<tp::GameObject> moveObj;
  /// Units per second.
  float speed = 0;

  void update() override;
  static void bind(tp::Binder<MoveHelper>& b);
};
