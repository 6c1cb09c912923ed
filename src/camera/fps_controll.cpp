// SPDX-License-Identifier: MIT
#include "camera/fps_controll.h"

#include <algorithm>

#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/reflect/registry.h"

// Keeps the pitch as a running angle of its own, never read back from the node, and gives the yaw
// to playerBody as a relative turn.
void fpsControll::update() {
  const float step = mouseSensitivity * static_cast<float>(tp::Time::deltaTime());
  const float dx = tp::Input::getAxis("Mouse X") * step;
  const float dy = tp::Input::getAxis("Mouse Y") * step;
  // With xRotation at 80, a dy of -15 would give 95 and is held at 90.
  xRotation = std::clamp(xRotation - dy, -kPitchLimit, kPitchLimit);
  node().setLocalEulerAngles({xRotation, 0, 0});
  if (dx != 0) playerBody->rotate({0, dx, 0});  // a turn by nothing would still renormalise it
}

void fpsControll::bind(tp::Binder<fpsControll>& b) {
  b.field("mouseSensitivity", &fpsControll::mouseSensitivity)
      .field("playerBody", &fpsControll::playerBody)
      .field("xRotation", &fpsControll::xRotation);
}

TP_REGISTER_COMPONENT(fpsControll);
