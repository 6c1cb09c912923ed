// SPDX-License-Identifier: MIT
#pragma once
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "platform/nav/nav_query.h"

namespace tp::app {

/// Walks the player to a point along the engine's navmesh path: gives the
/// axes that head for the next corner, as seen from the main camera.
class Walker {
 public:
  static constexpr float kCornerReach = 0.35f;
  static constexpr double kReplanSeconds = 1.0;

  /// Sets the destination; the path is searched again when it moves.
  void setGoal(glm::vec3 goal, double now);
  std::optional<glm::vec3> goal() const { return goal_; }
  void clear() { goal_.reset(); corners_.clear(); }

  /// The axes for this frame from `from` (nothing left to walk: zero).
  glm::vec2 axesFrom(glm::vec3 from, double now);
  /// The points ahead along the path from `from`, about every `step` metres up to `reach`.
  std::vector<glm::vec3> ahead(glm::vec3 from, float step, float reach) const;
  /// The way left: `from`, then the path's corners.
  std::vector<glm::vec3> way(glm::vec3 from) const;
  /// Metres left on the ground plane to the goal.
  float remaining(glm::vec3 from) const;
  NavPathStatus status() const { return status_; }

  /// The input axes that move the player along a world direction, for the
  /// main camera's heading (the movement turns the input to it).
  static glm::vec2 axesFor(glm::vec3 direction);
  /// Whether the first thing across the straight way from `a` to `b` (at
  /// knee height) is a door's leaf, shut: a button opens it. An open leaf
  /// standing in the way is walked round instead, since a press would shut it.
  static bool shutDoorAcross(glm::vec3 a, glm::vec3 b);
  /// Whether the first thing across that way is a door's leaf, turned open.
  static bool openDoorAcross(glm::vec3 a, glm::vec3 b);

 private:
  void plan(glm::vec3 from, double now);

  std::optional<glm::vec3> goal_;
  std::vector<glm::vec3> corners_;
  NavPathStatus status_ = NavPathStatus::NoMesh;
  double plannedAt_ = -1e9;
};

}  // namespace tp::app
