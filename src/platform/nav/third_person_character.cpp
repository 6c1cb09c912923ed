// SPDX-License-Identifier: MIT
#include "platform/nav/third_person_character.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/anim/animator.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/reflect/registry.h"

namespace tp {
namespace {

// Turns a wanted velocity into one frame of movement, turning and animation. Move first measures
// the velocity in the character's current frame, then lets turn() rotate the body, then moves it
// by controller, rigidbody or node, and last hands the two amounts to the Animator. The order
// matters: turn() blends its speed from the forward_ just computed, and both amounts describe the
// facing before this frame's rotation. Flat speeds up to this length count as standing still.
constexpr float kStill = 1e-4f;
/// Keeps a grounded controller pressed to the floor, m/s.
constexpr float kGroundedFall = -1.0f;

bool finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

TP_REGISTER_COMPONENT(ThirdPersonCharacter);

void ThirdPersonCharacter::bind(Binder<ThirdPersonCharacter>& b) {
  b.field("movingTurnSpeed", &ThirdPersonCharacter::movingTurnSpeed)
      .field("stationaryTurnSpeed", &ThirdPersonCharacter::stationaryTurnSpeed)
      .field("moveSpeedMultiplier", &ThirdPersonCharacter::moveSpeedMultiplier)
      .op("Move", &ThirdPersonCharacter::moveOp);
}

void ThirdPersonCharacter::Move(glm::vec3 velocity, bool /*crouch*/, bool /*jump*/) {
  if (!finite(velocity)) {
    // Logged once per component, so a bad velocity arriving each frame does not flood the log.
    if (!warnedBadVelocity_) warning(gameObject().name() + ": ThirdPersonCharacter.Move got a velocity that is not a number; standing still");
    warnedBadVelocity_ = true;
    velocity = glm::vec3(0.0f);
  }
  const float dt = static_cast<float>(Time::deltaTime());
  Node& body = node();
  const glm::vec3 flat(velocity.x, 0.0f, velocity.z);

  // The amounts a third-person blend tree expects: the move in the
  // character's own frame, no longer than 1.
  glm::vec3 move = flat;
  // Only longer moves are shortened, so a slow walk of 0.4 m/s keeps its 0.4 and blends as a walk.
  if (glm::length(move) > 1.0f) move = glm::normalize(move);
  const glm::vec3 local = glm::inverse(body.rotation()) * move;
  const bool moving = glm::length(flat) > kStill;
  forward_ = moving ? local.z : 0.0f;
  turn_ = moving ? std::atan2(local.x, local.z) : 0.0f;

  if (moving && dt > 0.0f) turn(flat, dt);

  const glm::vec3 motion = flat * moveSpeedMultiplier;
  CharacterController* controller = getComponent<CharacterController>();
  Rigidbody* rigidbody = getComponent<Rigidbody>();
  if (controller && controller->isActiveAndEnabled()) {
    // Drops the speed gathered in a fall once landed: -6 becomes -1 before this frame's gravity is
    // added. Gravity acts only through this call, so a standing character still needs its Move
    // each frame.
    if (controller->isGrounded() && fallSpeed_ < kGroundedFall) fallSpeed_ = kGroundedFall;
    fallSpeed_ += Physics::gravity().y * dt;
    controller->move((motion + glm::vec3(0.0f, fallSpeed_, 0.0f)) * dt);
  } else if (rigidbody && rigidbody->isActiveAndEnabled() && !rigidbody->isKinematic()) {
    // The vertical velocity is kept, so falling stays with the physics step.
    rigidbody->setVelocity({motion.x, rigidbody->velocity().y, motion.z});
  } else {
    body.setPosition(body.position() + motion * dt);
  }

  if (auto* animator = getComponent<Animator>()) {
    animator->setFloat("Forward", forward_);
    animator->setFloat("Turn", turn_);
  }
}

void ThirdPersonCharacter::turn(glm::vec3 heading, float dt) {
  Node& body = node();
  const glm::vec3 forward = body.forward();
  const float current = std::atan2(forward.x, forward.z);
  const float wanted = std::atan2(heading.x, heading.z);
  // Takes the short way round: from 170 to -170 degrees the difference of -340 becomes +20.
  const float delta = std::remainder(wanted - current, 2.0f * glm::pi<float>());
  const float speed = glm::mix(stationaryTurnSpeed, movingTurnSpeed, std::clamp(forward_, 0.0f, 1.0f));
  // A negative speed counts as 0, because std::clamp below needs -step <= step. With the default
  // speeds and forward_ at 0.5, the blend is 270 degrees per second, or 5.4 degrees in 0.02 s.
  const float step = glm::radians(std::max(speed, 0.0f)) * dt;
  const float yaw = current + std::clamp(delta, -step, step);
  // Sets a pure yaw, so any pitch or roll the node had is lost.
  body.setRotation(glm::angleAxis(yaw, glm::vec3(0, 1, 0)));
}

}  // namespace tp
