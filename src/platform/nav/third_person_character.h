// SPDX-License-Identifier: MIT
#pragma once
#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/reflect/binder_fwd.h"

namespace tp {

/// Turns a desired velocity (usually a NavMeshAgent's) into a walking, turning
/// character.
///
/// Move(velocity, crouch, jump), called once per frame (from update or a
/// sequence; it uses the frame's scaled delta):
/// - turns the character about the vertical towards the velocity's heading,
///   at most `stationaryTurnSpeed` degrees per second when turning on the spot
///   and `movingTurnSpeed` when moving at full forward amount (blended between);
/// - moves it along the velocity's horizontal part times
///   `moveSpeedMultiplier` (m/s): through its CharacterController if it has an
///   enabled one (with gravity), else by setting the horizontal velocity of its
///   dynamic Rigidbody (the physics step moves it), else by moving its node;
/// - sets the animation floats "Forward" (the move's forward part in the
///   character's frame, the move first shortened to length 1 when longer) and
///   "Turn" (the move's heading relative to the facing, radians, + to the
///   right) on its Animator, when it has one.
/// Crouch and jump are accepted and ignored: this character only walks and runs.
/// A zero velocity stands the character still (Forward and Turn 0).
///
/// Scene JSON: {"type": "ThirdPersonCharacter", "movingTurnSpeed": 360,
///   "stationaryTurnSpeed": 180, "moveSpeedMultiplier": 1}.
class ThirdPersonCharacter : public Component {
 public:
  float movingTurnSpeed = 360.0f;      ///< degrees per second at full forward amount
  float stationaryTurnSpeed = 180.0f;  ///< degrees per second turning on the spot
  float moveSpeedMultiplier = 1.0f;    ///< world speed per unit of velocity

  /// Moves and turns the character along `velocity` (world m/s) for this frame.
  void Move(glm::vec3 velocity, bool crouch, bool jump);

  /// The "Forward" and "Turn" values of the last Move.
  float forwardAmount() const { return forward_; }
  float turnAmount() const { return turn_; }

  static void bind(Binder<ThirdPersonCharacter>& b);

 private:
  void moveOp(glm::vec3 velocity) { Move(velocity, false, false); }
  void turn(glm::vec3 heading, float dt);

  float forward_ = 0.0f;
  float turn_ = 0.0f;
  float fallSpeed_ = 0.0f;  ///< with a CharacterController
  bool warnedBadVelocity_ = false;
};

}  // namespace tp
