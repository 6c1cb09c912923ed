// SPDX-License-Identifier: MIT
#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "app/autoplay/owner_sight.h"

namespace tp::app {

/// Where the owner will be over the next seconds: on patrol he walks the
/// navmesh from route point to route point at his patrol speed; off patrol
/// (investigating, after the player) he is taken to stand and look round.
/// The bot times its moves by it, as a player who has watched his round.
class OwnerForecast {
 public:
  static constexpr double kStep = 0.25;  // seconds between two forecast poses

  OwnerForecast(const EnemySightNew& owner, double horizon);

  /// Whether a player at `feet` `t` seconds from now would be seen; his pace
  /// drifts, so the nearer moments count too, more of them the later `t` is.
  bool seesAt(glm::vec3 feet, double t) const;
  /// Whether a player standing at `feet` from `from` to `to` seconds from now would be seen.
  bool seesBetween(glm::vec3 feet, double from, double to) const;
  double horizon() const { return static_cast<double>(poses_.size()) * kStep; }
  bool patrolling() const { return patrolling_; }

 private:
  struct Pose {
    glm::vec3 at;
    glm::vec3 facing;
    glm::vec3 turningTo;  // the next leg's heading near a corner, else `facing`
  };
  bool seesFromPose(size_t i, glm::vec3 feet) const;

  OwnerSight sight_;
  std::vector<Pose> poses_;
  bool patrolling_ = false;
};

}  // namespace tp::app
