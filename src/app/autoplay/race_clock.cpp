// SPDX-License-Identifier: MIT
#include "app/autoplay/race_clock.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/glm.hpp>

#include "app/autoplay/scene_view.h"
#include "enemy/final_trigger.h"
#include "platform/core/game_object.h"
#include "platform/physics/shape_colliders.h"
#include "presentation/move_helper.h"

namespace tp::app {
namespace {

/// The world axes and half sizes of a box collider.
struct WorldBox {
  glm::vec3 centre{0.0f};
  glm::vec3 axes[3];
  // Stays zero without a BoxCollider; the box is then a single point at the object's origin.
  glm::vec3 half{0.0f};
};

WorldBox worldBox(const GameObject& o) {
  const Node& n = o.node();
  WorldBox b;
  b.axes[0] = glm::normalize(n.right());
  b.axes[1] = glm::normalize(n.up());
  b.axes[2] = glm::normalize(n.forward());
  const auto* box = o.getComponent<BoxCollider>();
  b.centre = n.transformPoint(box ? box->center : glm::vec3(0.0f));
  // A mirrored object has a negative scale, and half sizes must not be negative for the reach
  // sums.
  if (box) b.half = glm::abs(box->size * n.lossyScale()) * 0.5f;
  return b;
}

/// Metres `mover` goes along `direction` before its box touches `line`'s
/// (the line's box grown by the mover's reach along each of its axes), or
/// nothing when it passes by.
std::optional<float> metresToTouch(const WorldBox& mover, glm::vec3 direction, const WorldBox& line) {
  // Starting `enter` at 0 makes boxes that already overlap return 0 and rules out a line lying
  // wholly behind the mover.
  float enter = 0, leave = std::numeric_limits<float>::max();
  for (int i = 0; i < 3; ++i) {
    float reach = line.half[i];
    // Adds the mover's half extent as projected on this axis, which lets its centre be treated as
    // a point against the grown box.
    for (int j = 0; j < 3; ++j) reach += std::abs(glm::dot(line.axes[i], mover.axes[j])) * mover.half[j];
    const float at = glm::dot(mover.centre - line.centre, line.axes[i]);
    const float speed = glm::dot(direction, line.axes[i]);
    // Moving parallel to these faces, the mover stays between them all the way or never gets
    // there, and dividing by `speed` would blow up.
    if (std::abs(speed) < 1e-6f) {
      if (std::abs(at) > reach) return std::nullopt;
      continue;
    }
    // Distances at which the centre crosses the two faces: `at` -10, `reach` 2 and `speed` 1 give
    // 8 and 12.
    float t0 = (-reach - at) / speed, t1 = (reach - at) / speed;
    if (t0 > t1) std::swap(t0, t1);
    enter = std::max(enter, t0);
    leave = std::min(leave, t1);
    if (enter > leave) return std::nullopt;
  }
  return enter;
}

}  // namespace

std::optional<double> raceSecondsLeft() {
  const GameObject* line = nullptr;
  for (GameObject* o : scene_view::allObjects()) {
    if (!o->activeInHierarchy()) continue;
    const auto* finish = o->getComponent<Finaltrigger>();
    const auto* box = o->getComponent<BoxCollider>();
    // The line counts as open only until either shark is recorded on it; if several are open, the
    // last in scene order is used.
    if (finish && finish->isActiveAndEnabled() && !finish->playerShark && !finish->otherShark && box && box->enabled())
      line = o;
  }
  if (!line) return std::nullopt;
  const WorldBox goal = worldBox(*line);
  std::optional<double> left;
  for (GameObject* o : scene_view::allObjects()) {
    if (!o->activeInHierarchy() || !o->compareTag("shark")) continue;
    const auto* swim = o->getComponent<MoveHelper>();
    if (!swim || !swim->isActiveAndEnabled() || !swim->isMove || swim->speed <= 0 || !swim->moveObj) continue;
    const glm::vec3 to = swim->moveObj->node().position() - o->node().position();
    const float length = glm::length(to);
    if (length < 1e-4f) continue;
    auto metres = metresToTouch(worldBox(*o), to / length, goal);
    // A shark whose target lies short of the line would stop before touching it.
    if (!metres || *metres > length) continue;
    const double seconds = *metres / swim->speed;
    if (!left || seconds < *left) left = seconds;
  }
  return left;
}

}  // namespace tp::app
