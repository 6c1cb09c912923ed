// SPDX-License-Identifier: MIT
#pragma once
#include <optional>

#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/nav/nav_path_follower.h"
#include "platform/reflect/binder_fwd.h"

namespace tp {

/// A path-finding agent: give it a destination, read its desired velocity.
///
/// Each frame, in the engine's advance step (after updates and sequences),
/// the agent plans a path on the scene's navmesh to its destination (again
/// when the destination moves by more than 0.1 m, when its body is moved off
/// its path, or when the navmesh changes) and sets `desiredVelocity()`:
/// horizontal, towards the next corner of the path, at `maxSpeed`, braking
/// (with `autoBraking`) so as to stop `stoppingDistance` short of the end.
/// A value read in update or a sequence is therefore the one planned at the
/// end of the previous frame.
///
/// Who moves the body:
/// - `updatePosition` false (the default): the agent does not move its node.
///   Something else does, usually the ThirdPersonCharacter fed with
///   desiredVelocity(); the agent follows the node each frame.
/// - `updatePosition` true: the agent simulates its own position along the
///   path (velocity approaches the desired velocity at `acceleration`, kept on
///   the navmesh) and writes it to its node; with `updateRotation` it also
///   turns the node towards its velocity at `angularSpeed`. A node moved by
///   anyone else is taken as a warp: the agent carries on from there.
///
/// A destination that cannot be reached (off the navmesh, or no path leads
/// there) logs one warning naming the object and leaves the agent still (zero
/// desired velocity) until a reachable destination is given; so does a scene
/// with no navmesh (the build logged why). Disabling the agent clears its path.
class NavMeshAgent : public Component {
 public:
  float maxSpeed = 3.5f;          ///< m/s ("speed" in scene files too)
  float acceleration = 8.0f;      ///< m/s²
  float stoppingDistance = 0.0f;  ///< m along the path
  bool autoBraking = true;
  bool isStopped = false;         ///< keeps the path, wants no motion
  bool updatePosition = false;
  bool updateRotation = false;
  float angularSpeed = 120.0f;    ///< degrees per second, with updateRotation

  /// Sets where to go (planned in this frame's advance step).
  void setDestination(glm::vec3 destination);
  /// The last destination given (the agent's position when none).
  glm::vec3 destination() const;
  /// Forgets the destination and the path.
  void resetPath();
  /// Moves the agent (and, with updatePosition, its node) to `position` at once.
  void warp(glm::vec3 position);

  /// Where the agent wants to go now, m/s; zero when it has no path, has
  /// arrived, is stopped or disabled.
  glm::vec3 desiredVelocity() const;
  /// The simulated velocity (approaches desiredVelocity at `acceleration`).
  glm::vec3 velocity() const;
  /// The agent's simulated position (the node's, without updatePosition).
  glm::vec3 nextPosition() const { return follower_.position(); }
  /// A complete path to the current destination is held (also after arriving).
  bool hasPath() const { return follower_.hasPath(); }
  /// Result of the last plan, if any.
  std::optional<NavPathStatus> pathStatus() const { return follower_.pathStatus(); }
  /// Distance along the path to its end; infinity without a path.
  float remainingDistance() const { return follower_.remainingDistance(); }
  /// Within the stopping distance of the path's end.
  bool reachedDestination() const;
  /// The corners of the path still ahead, from the agent's position.
  const std::vector<glm::vec3>& pathCorners() const { return follower_.corners(); }
  /// The path corner the agent heads for.
  glm::vec3 steeringTarget() const { return follower_.steeringTarget(); }

  /// One frame of the agent; the navigation system calls it.
  void advance(float dt);

  void onEnable() override;
  void onDisable() override;
  static void bind(Binder<NavMeshAgent>& b);

 private:
  NavSteering steering() const;
  void turnTowards(glm::vec3 direction, float dt);

  NavPathFollower follower_;
  glm::vec3 written_{0.0f};  ///< the node position the agent last wrote
  bool wrote_ = false;
};

}  // namespace tp
