// SPDX-License-Identifier: MIT
#pragma once
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/nav/nav_query.h"

namespace tp {

/// How a follower drives along its path.
struct NavSteering {
  float maxSpeed = 3.5f;          ///< m/s
  float acceleration = 8.0f;      ///< m/s²; also sets the braking curve (0: no limit, no braking)
  float stoppingDistance = 0.0f;  ///< arrives this far (along the path) from the destination, m
  bool autoBraking = true;        ///< slow down so as to stop at the end instead of overshooting
  bool isStopped = false;         ///< keeps the path but wants no motion
};

/// Follows paths on a navmesh; the engine-free core of the agent component.
///
/// It plans a path to its destination (Detour's findPath), keeps a corridor of
/// polygons up to date as its position changes (dtPathCorridor) and offers a
/// desired velocity: horizontal, towards the next corner of the string-pulled
/// path, at max speed, braking near the end so that it stops at the stopping
/// distance. It plans again when the destination moves by more than
/// kRepathDistance since the last plan (smaller moves slide the path's end
/// along the mesh), when its position leaves the corridor (a teleport, a push)
/// and when the navmesh is patched. Each frame it also cuts the corridor short
/// where the mesh allows a straighter line.
///
/// An unreachable or off-mesh destination (or start) gives no path and a zero
/// desired velocity, and one warning line per failure (not one per frame); a
/// failed plan is retried every kRetryInterval seconds or when something moves.
class NavPathFollower {
 public:
  static constexpr float kRepathDistance = 0.1f;
  static constexpr float kRetryInterval = 0.5f;
  /// Within this of the end (or of the stopping distance) counts as arrived.
  static constexpr float kArriveEpsilon = 0.01f;

  NavPathFollower();
  ~NavPathFollower();
  NavPathFollower(const NavPathFollower&) = delete;
  NavPathFollower& operator=(const NavPathFollower&) = delete;

  /// Names the follower in log lines (the object's name).
  void setLabel(std::string label) { label_ = std::move(label); }

  /// Sets where to go; the path is planned at the next update.
  void setDestination(glm::vec3 destination);
  /// Forgets the destination and the path: the follower stands still.
  void resetPath();
  /// Moves the follower's own position at once; the path is planned again from there.
  void warp(glm::vec3 position);

  /// One frame. `query` null means no navmesh: it stands still, silently (the
  /// navmesh build has logged why). With `follow`
  /// set, the position is first taken from it (someone else moves the body);
  /// without, the follower moves itself by its velocity, kept on the mesh.
  void update(const NavQuery* query, float dt, const NavSteering& steering,
              std::optional<glm::vec3> follow);

  glm::vec3 position() const { return position_; }
  glm::vec3 velocity() const { return velocity_; }
  glm::vec3 desiredVelocity() const { return desiredVelocity_; }
  bool hasDestination() const { return hasDestination_; }
  glm::vec3 destination() const { return destination_; }
  /// True while a complete path to the current destination is held (also after arriving).
  bool hasPath() const { return hasPath_; }
  /// Result of the last plan (Complete while hasPath).
  std::optional<NavPathStatus> pathStatus() const { return status_; }
  /// Distance along the path to its end; infinity without a path.
  float remainingDistance() const { return remaining_; }
  /// The corner currently steered to (the position itself when there is none).
  glm::vec3 steeringTarget() const { return steeringTarget_; }
  /// The next corners of the path, from the current position.
  const std::vector<glm::vec3>& corners() const { return corners_; }
  /// Has a path and is within the stopping distance of its end.
  bool arrived(const NavSteering& steering) const;

 private:
  struct Corridor;
  void plan(const NavQuery& query);
  /// No path: stands still.
  void clearPath();
  void fail(NavPathStatus status, const char* reason);
  void steer(const NavQuery& query, float dt, const NavSteering& steering, bool simulate);

  std::string label_ = "agent";
  std::unique_ptr<Corridor> corridor_;
  glm::vec3 position_{0.0f};
  glm::vec3 velocity_{0.0f};
  glm::vec3 desiredVelocity_{0.0f};
  glm::vec3 destination_{0.0f};
  glm::vec3 plannedDestination_{0.0f};
  glm::vec3 steeringTarget_{0.0f};
  std::vector<glm::vec3> corners_;
  float remaining_ = std::numeric_limits<float>::infinity();
  float sinceFailure_ = 0.0f;
  std::optional<NavPathStatus> status_;
  std::optional<NavPathStatus> loggedFailure_;
  unsigned long long plannedMesh_ = 0;  ///< serial of the mesh the corridor belongs to
  unsigned plannedRevision_ = 0;
  bool hasDestination_ = false;
  bool hasPath_ = false;
  bool needsPlan_ = false;
  bool positionKnown_ = false;
};

}  // namespace tp
