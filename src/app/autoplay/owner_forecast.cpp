// SPDX-License-Identifier: MIT
#include "app/autoplay/owner_forecast.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "enemy/enemy_sight_new.h"
#include "platform/core/game_object.h"
#include "platform/nav/navigation.h"

namespace tp::app {
namespace {

// Works out once, at construction, where the owner will stand and face at every kStep seconds, and
// answers later sight questions from that list. On patrol the poses are walked off along navmesh
// legs; otherwise they are all one spot with a zero facing, which seesFromPose reads as looking
// all round. A question about a time span becomes a range of pose indices, and one pose that sees
// the player is enough. The poses do not follow the owner afterwards, so a fresh view needs a new
// forecast.
constexpr float kTurnNear = 1.5f;  // metres before a corner where he starts turning to the next leg

glm::vec3 flatDirection(glm::vec3 from, glm::vec3 to) {
  glm::vec3 d = to - from;
  d.y = 0;
  const float l = glm::length(d);
  return l > 1e-4f ? d / l : glm::vec3(0.0f);
}

}  // namespace

OwnerForecast::OwnerForecast(const EnemySightNew& owner, double horizon) : sight_(owner) {
  const size_t count = static_cast<size_t>(std::ceil(horizon / kStep)) + 1;
  const glm::vec3 self = owner.node().position();
  const auto& route = owner.waypoints;
  // One empty route entry is enough to forecast him standing, so the leg loop can dereference
  // every entry.
  patrolling_ = owner.state == EnemySightNew::states::PATROL && !route.empty() &&
                std::all_of(route.begin(), route.end(), [](const auto& p) { return static_cast<bool>(p); });
  if (!patrolling_) {
    poses_.assign(count, Pose{self, glm::vec3(0.0f), glm::vec3(0.0f)});
    return;
  }
  // His way ahead as a polyline along the navmesh.
  std::vector<glm::vec3> way{self};
  size_t next = owner.wayPointInd >= 0 && owner.wayPointInd < static_cast<int>(route.size())
                    ? static_cast<size_t>(owner.wayPointInd) : 0;
  // The speed floor keeps him moving in the forecast, and 2 m are spare: 10 s at 2 m/s asks for 22
  // m.
  const float metres = static_cast<float>(horizon) * std::max(owner.patrolSpeed, 0.1f) + 2;
  float length = 0;
  // The cap of three rounds ends the loop when the route points coincide and `length` stops
  // growing.
  for (size_t legs = 0; legs < 3 * route.size() && length < metres; ++legs, next = (next + 1) % route.size()) {
    const glm::vec3 to = route[next]->node().position();
    NavPath path = Navigation::findPath(way.back(), to);
    std::vector<glm::vec3> corners = path.corners.empty() ? std::vector<glm::vec3>{to} : path.corners;
    for (glm::vec3 c : corners) {
      length += glm::distance(way.back(), c);
      way.push_back(c);
    }
  }
  // Poses every kStep seconds along it.
  const float stride = std::max(owner.patrolSpeed, 0.1f) * static_cast<float>(kStep);
  size_t leg = 1;
  float into = 0;  // metres walked into the leg way[leg-1] -> way[leg]
  glm::vec3 facing = owner.node().forward();
  facing.y = 0;
  for (size_t i = 0; i < count; ++i) {
    // One stride may pass several short legs: 0.5 m into legs of 0.2 m and 0.1 m leaves 0.2 m in
    // the third.
    while (leg < way.size() && into >= glm::distance(way[leg - 1], way[leg])) {
      into -= glm::distance(way[leg - 1], way[leg]);
      ++leg;
    }
    if (leg >= way.size()) {
      poses_.push_back(Pose{way.back(), facing, facing});
      continue;
    }
    const glm::vec3 a = way[leg - 1], b = way[leg];
    const float l = glm::distance(a, b);
    const glm::vec3 d = flatDirection(a, b);
    if (glm::length(d) > 0) facing = d;
    glm::vec3 turning = facing;
    if (l - into < kTurnNear && leg + 1 < way.size()) turning = flatDirection(b, way[leg + 1]);
    poses_.push_back(Pose{l > 1e-4f ? glm::mix(a, b, into / l) : b, facing, turning});
    into += stride;
  }
}

bool OwnerForecast::seesFromPose(size_t i, glm::vec3 feet) const {
  const Pose& p = poses_[i];
  if (glm::length(p.facing) < 1e-4f) return sight_.seesAround(p.at, feet);
  if (sight_.seesFrom(p.at, p.facing, feet)) return true;
  if (p.turningTo == p.facing) return false;
  // He turns the short way round, and his rays sweep every heading on it.
  const float from = std::atan2(p.facing.x, p.facing.z);
  // The remainder wraps the difference into half a turn either way: from 170 to -170 degrees is
  // +20, not -340.
  const float turn = std::remainder(std::atan2(p.turningTo.x, p.turningTo.z) - from, 2.0f * glm::pi<float>());
  // Steps of at most 30 degrees: a 100 degree turn is sampled at four headings, 25 degrees apart.
  const int steps = std::max(1, static_cast<int>(std::ceil(std::abs(turn) / glm::radians(30.0f))));
  for (int k = 1; k <= steps; ++k) {
    const float yaw = from + turn * static_cast<float>(k) / static_cast<float>(steps);
    if (sight_.seesFrom(p.at, glm::vec3(std::sin(yaw), 0, std::cos(yaw)), feet)) return true;
  }
  return false;
}

bool OwnerForecast::seesAt(glm::vec3 feet, double t) const {
  const double drift = 0.5 + 0.1 * t;
  return seesBetween(feet, t - drift, t + drift);
}

bool OwnerForecast::seesBetween(glm::vec3 feet, double from, double to) const {
  if (poses_.empty()) return false;
  const long last = static_cast<long>(poses_.size()) - 1;
  // Rounds outwards, so 1.1 s to 1.3 s tests poses 4 to 6. Times past the horizon fall back on the
  // last pose.
  const long first = std::clamp(static_cast<long>(std::floor(from / kStep)), 0L, last);
  const long end = std::clamp(static_cast<long>(std::ceil(to / kStep)), 0L, last);
  for (long i = first; i <= end; ++i)
    if (seesFromPose(static_cast<size_t>(i), feet)) return true;
  return false;
}

}  // namespace tp::app
