// SPDX-License-Identifier: MIT
#include "camera/third_person_movement.h"

#include <algorithm>

#include <glm/glm.hpp>

#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/physics/character_controller.h"
#include "platform/reflect/registry.h"
#include "platform/render/camera.h"

namespace {

/// The input (h, 0, v) turned to the main camera's heading on the ground.
glm::vec3 alongCamera(glm::vec3 input) {
  const tp::Camera* camera = tp::Camera::main();
  if (!camera) return input;
  glm::vec3 forward = camera->node().forward();
  forward.y = 0;
  // A camera looking straight down has no heading of its own.
  if (glm::length(forward) < 1e-4f) return input;
  forward = glm::normalize(forward);
  const glm::vec3 right(forward.z, 0, -forward.x);  // +X right of +Z forward, y up
  return right * input.x + forward * input.z;
}

}  // namespace

void ThirdPersonMovement::update() {
  glm::vec3 input(tp::Input::getAxisRaw("Horizontal"), 0, tp::Input::getAxisRaw("Vertical"));
  const float length = glm::length(input);
  if (length < kDeadZone) return;
  if (length > 1) input /= length;
  const float dt = static_cast<float>(tp::Time::deltaTime());
  fallSpeed_ = controler->isGrounded() ? speed : std::min(fallSpeed_ + kGravity * dt, kMaxFall);
  controler->move(alongCamera(input) * speed * dt + glm::vec3(0, -fallSpeed_ * dt, 0));
}

void ThirdPersonMovement::bind(tp::Binder<ThirdPersonMovement>& b) {
  b.field("controler", &ThirdPersonMovement::controler).field("speed", &ThirdPersonMovement::speed);
}

TP_REGISTER_COMPONENT(ThirdPersonMovement);
