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
  static constexpr float kHalfAngleDegrees = 60;
  static constexpr float kNoticeRadius = 3.5f;

  explicit OwnerSight(const EnemySightNew& owner) : owner_(owner) {}

  /// Whether a player standing at `feet` would be seen or noticed.
  bool sees(glm::vec3 feet) const;
  /// Whether he is after the player already.
  bool chasing() const;
  glm::vec3 position() const;

 private:
  const EnemySightNew& owner_;
};

}  // namespace tp::app
