// SPDX-License-Identifier: MIT
// The enemy's part of the debug overlay: its sight rays, its state and
// target over its head, and the path it walks.
#include <string>
#include <vector>

#include "enemy/enemy_sight_new.h"
#include "platform/core/game_object.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/render/debug_draw.h"

namespace {

constexpr glm::vec4 kRayClear{0.2f, 0.9f, 0.2f, 1};
constexpr glm::vec4 kRayOnPlayer{0.95f, 0.15f, 0.1f, 1};
constexpr glm::vec4 kPath{0.2f, 0.6f, 1.0f, 1};
constexpr glm::vec4 kLabel{1, 1, 1, 1};
/// The label floats this far above the enemy's pivot.
constexpr float kLabelHeight = 2.4f;

}  // namespace

void EnemySightNew::lateUpdate() {
  if (!tp::DebugDraw::enabled() || !alive) return;
  for (const SightRay& ray : rays_) tp::DebugDraw::line(ray.from, ray.to, ray.hitPlayer ? kRayOnPlayer : kRayClear);
  const std::string aim = target ? target->name() : "none";
  tp::DebugDraw::label(node().position() + glm::vec3(0, kLabelHeight, 0),
                       std::string(stateName(state)) + " / target: " + aim, kLabel);
  if (NewAi) {
    std::vector<glm::vec3> path{node().position()};
    const auto& corners = NewAi->pathCorners();
    path.insert(path.end(), corners.begin(), corners.end());
    tp::DebugDraw::path(path, kPath);
  }
}
