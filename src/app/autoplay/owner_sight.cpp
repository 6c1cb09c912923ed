// SPDX-License-Identifier: MIT
#include "app/autoplay/owner_sight.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "enemy/enemy_sight_new.h"
#include "platform/core/game_object.h"
#include "platform/physics/physics.h"

namespace tp::app {

glm::vec3 OwnerSight::position() const { return owner_.node().position(); }

bool OwnerSight::chasing() const {
  using S = EnemySightNew::states;
  return owner_.state == S::CHASE || owner_.state == S::ATTACK;
}

bool OwnerSight::sees(glm::vec3 feet) const { return seesFrom(position(), owner_.node().forward(), feet); }

bool OwnerSight::seesSoon(glm::vec3 feet, float metres) const {
  if (sees(feet)) return true;
  const auto& route = owner_.waypoints;
  if (route.empty()) return false;
  glm::vec3 at = position();
  size_t next = owner_.wayPointInd >= 0 && owner_.wayPointInd < static_cast<int>(route.size())
                    ? static_cast<size_t>(owner_.wayPointInd) : 0;
  float walked = 0;
  for (size_t legs = 0; legs < 2 * route.size() && walked < metres; ++legs, next = (next + 1) % route.size()) {
    if (!route[next]) return false;
    const glm::vec3 to = route[next]->node().position();
    const float length = glm::distance(at, to);
    if (length > 1e-3f) {
      const glm::vec3 facing = (to - at) / length;
      for (float d = 1; d <= length && walked + d <= metres; d += 1)
        if (seesFrom(at + facing * d, facing, feet)) return true;
    }
    walked += length;
    at = to;
    // At a route point he turns round to the next one: his rays sweep every way.
    if (walked <= metres && seesAround(at, feet)) return true;
  }
  return false;
}

bool OwnerSight::seesAround(glm::vec3 self, glm::vec3 feet) const {
  glm::vec3 flat = feet - self;
  flat.y = 0;
  if (glm::length(flat) < kNoticeRadius && std::abs(feet.y - self.y) < 2.5f) return true;
  if (glm::length(flat) > kTurnSightRange) return false;
  const glm::vec3 eye = self + glm::vec3(0, owner_.heightMultiplier, 0);
  const glm::vec3 towards = feet + glm::vec3(0, 0.9f, 0) - eye;
  const float length = glm::length(towards);
  if (length < 1e-3f) return true;
  auto hit = Physics::raycast(eye, towards / length, length);
  return !hit || hit->distance > length - 0.6f;
}

bool OwnerSight::seesFrom(glm::vec3 self, glm::vec3 facing, glm::vec3 feet) const {
  glm::vec3 flat = feet - self;
  flat.y = 0;
  const float distance = glm::length(flat);
  if (distance < kNoticeRadius && std::abs(feet.y - self.y) < 2.5f) return true;
  if (distance > owner_.sightDistance || distance < 1e-3f) return false;
  facing.y = 0;
  if (glm::length(facing) < 1e-4f) return false;
  facing = glm::normalize(facing);
  const glm::vec3 side(facing.z, 0, -facing.x);
  const glm::vec3 toward = flat / distance;
  // The angle off his facing (signed, to his right); beyond his side rays, the nearer of them.
  const float off = glm::degrees(std::atan2(glm::dot(toward, side), glm::dot(toward, facing)));
  if (std::abs(off) > kHalfAngleDegrees) return false;
  const float ray = std::clamp(off, -kRayDegrees, kRayDegrees);
  // In the wedge: seen when any heading between that ray and the body reaches
  // him unblocked (as he sways, the ray sweeps that way; through a doorway
  // the straight line may be cut by its frame while the ray is not).
  const glm::vec3 eye = self + glm::vec3(0, owner_.heightMultiplier, 0);
  const glm::vec3 body = feet + glm::vec3(0, 0.9f, 0);
  const glm::vec3 towards = body - eye;
  const float length = glm::length(towards);
  auto hit = Physics::raycast(eye, towards / length, length);
  if (!hit || hit->distance > length - 0.6f) return true;
  if (hit->gameObject && owner_.player && hit->gameObject.get() == owner_.player.get()) return true;
  const float bearing = std::atan2(toward.x, toward.z);
  const float facingAngle = std::atan2(facing.x, facing.z);
  constexpr int kSweep = 3;
  for (int k = 0; k < kSweep; ++k) {
    // From the ray's own heading towards the body's (its own heading is sampled last above).
    const float rayAngle = facingAngle + glm::radians(ray);
    const float a = rayAngle + std::remainder(bearing - rayAngle, 2 * glm::pi<float>()) * static_cast<float>(k) / kSweep;
    const glm::vec3 d(std::sin(a), 0, std::cos(a));
    auto along = Physics::raycast(eye, d, distance);
    if (!along || along->distance > distance - 0.6f) return true;
  }
  return false;
}

}  // namespace tp::app
