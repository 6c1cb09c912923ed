// SPDX-License-Identifier: MIT
#include "app/autoplay/walker.h"

#include <optional>

#include "platform/anim/animator.h"
#include "platform/core/game_object.h"
#include "platform/core/node.h"
#include "platform/nav/navigation.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"

namespace tp::app {
namespace {

// Steers along navmesh corners and tells whether a door leaf blocks a straight line. setGoal
// stores the goal and marks the plan stale; the next axesFrom searches the path, drops the corners
// already reached and turns the direction to the next one into camera-relative axes. ahead and way
// read the corners that axesFrom left, so after a new goal they have none until it has run.
// Distances to corners ignore height.
float flatDistance(glm::vec3 a, glm::vec3 b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

}  // namespace

void Walker::setGoal(glm::vec3 goal, double now) {
  // The stored goal does not follow a move under 0.2, so small moves add up against the old one
  // until they set off a new search.
  if (goal_ && glm::distance(*goal_, goal) < 0.2f) return;
  goal_ = goal;
  corners_.clear();
  // Two intervals back makes the plan stale at once: with now = 5 this stores 3, and 5 - 3 passes
  // the one-second test in axesFrom.
  plannedAt_ = now - 2 * kReplanSeconds;
}

void Walker::plan(glm::vec3 from, double now) {
  plannedAt_ = now;
  NavPath path = Navigation::findPath(from, *goal_);
  status_ = path.status;
  corners_ = path.corners;
  // No mesh round here: head straight for the goal.
  if (corners_.empty()) corners_ = {*goal_};
}

glm::vec2 Walker::axesFrom(glm::vec3 from, double now) {
  if (!goal_) return glm::vec2(0.0f);
  if (now - plannedAt_ >= kReplanSeconds) plan(from, now);
  while (!corners_.empty() && flatDistance(corners_.front(), from) < kCornerReach) corners_.erase(corners_.begin());
  if (corners_.empty()) return glm::vec2(0.0f);
  glm::vec3 d = corners_.front() - from;
  d.y = 0;
  if (glm::length(d) < 1e-4f) return glm::vec2(0.0f);
  return axesFor(glm::normalize(d));
}

std::vector<glm::vec3> Walker::ahead(glm::vec3 from, float step, float reach) const {
  std::vector<glm::vec3> out;
  glm::vec3 at = from;
  float walked = 0, next = step;
  for (glm::vec3 corner : corners_) {
    float length = flatDistance(at, corner);
    // The spacing carries on over corners. With step 1 and legs of 1.5 and 2, the first leg gives
    // the point at 1; the second starts with walked = 1.5 and mixes at (2 - 1.5) / 2 = 0.25.
    while (length > 1e-4f && walked + length >= next && next <= reach) {
      out.push_back(glm::mix(at, corner, (next - walked) / length));
      next += step;
    }
    walked += length;
    at = corner;
    if (next > reach) break;
  }
  if (!corners_.empty() && next <= reach) out.push_back(corners_.back());
  return out;
}

std::vector<glm::vec3> Walker::way(glm::vec3 from) const {
  std::vector<glm::vec3> out{from};
  out.insert(out.end(), corners_.begin(), corners_.end());
  return out;
}

float Walker::remaining(glm::vec3 from) const {
  if (!goal_) return 0;
  return flatDistance(from, *goal_);
}

glm::vec2 Walker::axesFor(glm::vec3 direction) {
  const Camera* camera = Camera::main();
  glm::vec3 forward = camera ? camera->node().forward() : glm::vec3(0, 0, 1);
  forward.y = 0;
  // A camera looking straight down or up has no heading on the ground, and normalizing it would
  // divide by zero, so the world axes serve instead.
  if (glm::length(forward) < 1e-4f) return {direction.x, direction.z};
  forward = glm::normalize(forward);
  const glm::vec3 right(forward.z, 0, -forward.x);
  return {glm::dot(direction, right), glm::dot(direction, forward)};
}

namespace {

/// The leaf first across the way from a to b at knee height, if any, and
/// whether it stands shut (a leaf is the object its Animator turns about the
/// hinge; shut, it stands unturned).
std::optional<bool> leafAcross(glm::vec3 a, glm::vec3 b) {
  const glm::vec3 knee(0, 0.5f, 0);
  const glm::vec3 d = b - a;
  const float length = glm::length(d);
  if (length < 1e-3f) return std::nullopt;
  auto hit = Physics::raycast(a + knee, d / length, length, kDefaultRaycastLayers, QueryTriggers::Ignore);
  if (!hit || !hit->gameObject || !hit->gameObject->getComponent<Animator>()) return std::nullopt;
  // The w of a unit quaternion is the cosine of half the turn, so this holds for turns under 10
  // degrees; abs is needed because q and -q are the same rotation.
  return std::abs(hit->gameObject->node().localRotation().w) > std::cos(glm::radians(10.0f) / 2);
}

}  // namespace

bool Walker::shutDoorAcross(glm::vec3 a, glm::vec3 b) { return leafAcross(a, b).value_or(false); }

bool Walker::openDoorAcross(glm::vec3 a, glm::vec3 b) {
  const std::optional<bool> shut = leafAcross(a, b);
  // No leaf in the way gives false here and in shutDoorAcross alike, so one being false does not
  // make the other true.
  return shut && !*shut;
}

}  // namespace tp::app
