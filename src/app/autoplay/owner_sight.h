// SPDX-License-Identifier: MIT
#pragma once
#include <glm/glm.hpp>

class EnemySightNew;

namespace tp::app {

/// Where the owner can see the player: his three sight rays, straight ahead
/// and 45 degrees to each side, stopped by the first collider; a player close
/// to him steps into his noticing zone whatever his facing. The bot keeps a
/// margin round both, since he turns as he walks.
class OwnerSight {
 public:
  static constexpr float kHalfAngleDegrees = 60;  // his rays reach 45 degrees, and the body is wide
  static constexpr float kRayDegrees = 45;        // his side rays' angle from his facing
  static constexpr float kNoticeRadius = 3.5f;
  /// How far the bot keeps out of his sight round a point where he turns.
  static constexpr float kTurnSightRange = 15;

  explicit OwnerSight(const EnemySightNew& owner) : owner_(owner) {}

  /// Whether a player standing at `feet` would be seen or noticed.
  bool sees(glm::vec3 feet) const;
  /// Whether he would see or notice a player at `feet` as he walks the next
  /// `metres` of his patrol route (straight on from point to point).
  bool seesSoon(glm::vec3 feet, float metres) const;
  /// Whether he is after the player already.
  bool chasing() const;
  glm::vec3 position() const;
  const EnemySightNew& owner() const { return owner_; }

  /// Whether he, standing at `self` and facing `facing`, would see or notice a player at `feet`.
  bool seesFrom(glm::vec3 self, glm::vec3 facing, glm::vec3 feet) const;
  /// Whether he, turning round at `self`, would see a player at `feet` (or notice one close by).
  bool seesAround(glm::vec3 self, glm::vec3 feet) const;

 private:
  const EnemySightNew& owner_;
};

}  // namespace tp::app
