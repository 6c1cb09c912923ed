// SPDX-License-Identifier: MIT
#pragma once
#include <optional>

#include <glm/glm.hpp>

#include "platform/nav/nav_query.h"

namespace tp {

/// Path queries and navmesh rebuilds of the running engine, for game code.
/// The navmesh is built on first use (see NavSystem).
class Navigation {
 public:
  /// The nearest point on the navmesh within the search box (1 m sideways,
  /// 2 m up or down), or nothing.
  static std::optional<glm::vec3> nearestPoint(glm::vec3 position);
  /// Path between two points; NoMesh when the scene has no navmesh.
  static NavPath findPath(glm::vec3 from, glm::vec3 to);
  /// True when a complete path joins the two points.
  static bool reachable(glm::vec3 from, glm::vec3 to);
  /// Whether the scene has a navmesh (building it if it is out of date).
  static bool hasNavMesh();
  /// Rebuilds the navmesh from the scene's static colliders.
  static bool rebuild();
  /// Rebuilds the part of the navmesh that a world box touches.
  static bool rebuildArea(glm::vec3 min, glm::vec3 max);
};

}  // namespace tp
