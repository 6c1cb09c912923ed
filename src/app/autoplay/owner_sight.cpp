// SPDX-License-Identifier: MIT
#include "app/autoplay/owner_sight.h"

#include <cmath>

#include "enemy/enemy_sight_new.h"
#include "platform/physics/physics.h"

namespace tp::app {

glm::vec3 OwnerSight::position() const { return owner_.node().position(); }

bool OwnerSight::chasing() const {
  using S = EnemySightNew::states;
  return owner_.state == S::CHASE || owner_.state == S::ATTACK;
}

bool OwnerSight::sees(glm::vec3 feet) const {
  const glm::vec3 self = position();
  glm::vec3 flat = feet - self;
  flat.y = 0;
  const float distance = glm::length(flat);
  if (distance < kNoticeRadius && std::abs(feet.y - self.y) < 2.5f) return true;
  if (distance > owner_.sightDistance || distance < 1e-3f) return false;
  glm::vec3 facing = owner_.node().forward();
  facing.y = 0;
  if (glm::length(facing) < 1e-4f) return false;
  const float cosine = glm::dot(glm::normalize(facing), flat / distance);
  if (cosine < std::cos(glm::radians(kHalfAngleDegrees))) return false;
  // In the wedge: seen unless something stands between his eye and the body.
  const glm::vec3 eye = self + glm::vec3(0, owner_.heightMultiplier, 0);
  const glm::vec3 body = feet + glm::vec3(0, 0.9f, 0);
  const glm::vec3 towards = body - eye;
  const float length = glm::length(towards);
  auto hit = Physics::raycast(eye, towards / length, length);
  if (!hit || hit->distance > length - 0.6f) return true;
  return hit->gameObject && owner_.player && hit->gameObject.get() == owner_.player.get();
}

}  // namespace tp::app
