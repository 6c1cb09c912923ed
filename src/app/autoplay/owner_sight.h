// SPDX-License-Identifier: MIT
#pragma once
#include <glm/glm.hpp>

class EnemySightNew;

namespace tp::app {

/// Where the owner can see the player: his three sight rays span 45 degrees to
/// each side of his facing, stopped by the first collider; a player close to
/// him steps into his noticing zone whatever his facing. The bot keeps a
/// margin round both, since he turns as he walks.
class OwnerSight {
 public:
  static constexpr float kHalfAngleDegrees = 60;  // his rays reach 45 degrees, and the body is wide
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

 private:
  bool seesFrom(glm::vec3 self, glm::vec3 facing, glm::vec3 feet) const;
  bool seesAround(glm::vec3 self, glm::vec3 feet) const;

  const EnemySightNew& owner_;
};

}  // namespace tp::app
