// SPDX-License-Identifier: MIT
#include "app/autoplay/headroom.h"

#include <cmath>

#include "platform/physics/physics.h"

namespace tp::app {

// Casts line-of-sight rays at two heights and three lateral offsets to tell whether a body fits
// along a short move, and uses that test to bend a heading that would catch overhead.
bool passable(glm::vec3 a, glm::vec3 b) {
  glm::vec3 d = b - a;
  d.y = 0;
  // With `a` and `b` at the same spot in plan there is no sideways direction to normalize, so the
  // three offsets collapse into one.
  const glm::vec3 side = glm::length(d) > 1e-4f ? 0.3f * glm::normalize(glm::vec3(-d.z, 0, d.x)) : glm::vec3(0.0f);
  for (float height : {0.5f, 1.15f})
    for (float s : {-1.0f, 0.0f, 1.0f}) {
      const glm::vec3 up(0, height, 0);
      if (!Physics::lineOfSight(a + up + s * side, b + up + s * side, kDefaultRaycastLayers, QueryTriggers::Ignore)) return false;
    }
  return true;
}

glm::vec3 headroomHeading(glm::vec3 feet, glm::vec3 direction) {
  constexpr float kLook = 0.6f;  // metres ahead that must pass
  const glm::vec3 knee(0, 0.5f, 0);
  if (!Physics::lineOfSight(feet + knee, feet + knee + kLook * direction, kDefaultRaycastLayers, QueryTriggers::Ignore)) return direction;
  if (passable(feet, feet + kLook * direction)) return direction;
  // Smallest turns come first, so the first clear heading strays least from `direction`.
  for (float degrees : {20.0f, -20.0f, 40.0f, -40.0f, 60.0f, -60.0f}) {
    const float a = glm::radians(degrees);
    const glm::vec3 d(direction.x * std::cos(a) - direction.z * std::sin(a), 0, direction.x * std::sin(a) + direction.z * std::cos(a));
    if (passable(feet, feet + kLook * d)) return d;
  }
  return direction;
}

}  // namespace tp::app
