// SPDX-License-Identifier: MIT
#pragma once
#include "platform/core/component.h"
#include "platform/core/node.h"
#include "platform/reflect/binder_fwd.h"

/// Turns a first-person view from the look axes each frame: "Mouse X" x
/// mouseSensitivity x frame time turns playerBody about its own up axis;
/// "Mouse Y" lowers the pitch xRotation (kept within -90 to 90 degrees),
/// which becomes this node's whole local rotation.
class fpsControll : public tp::Component {
 public:
  static constexpr float kPitchLimit = 90;

  float mouseSensitivity = 0;
  tp::Ref<tp::Node> playerBody;
  float xRotation = 0;

  void update() override;
  static void bind(tp::Binder<fpsControll>& b);
};
