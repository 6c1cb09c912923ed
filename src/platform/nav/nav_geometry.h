// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace tp {

/// How the navmesh builder treats a triangle.
enum class NavArea : std::uint8_t {
  /// May be walked on where its slope allows (floors, ramps, stairs).
  Walkable,
  /// Never walked on: its space blocks the floor under and around it, which
  /// leaves a hole the size of the obstacle plus the agent radius (walls,
  /// furniture, pillars).
  Obstacle,
};

/// World-space triangles that a navmesh is built from.
struct NavGeometry {
  std::vector<glm::vec3> vertices;
  std::vector<int> indices;        ///< three per triangle, counter-clockwise seen from above
  std::vector<NavArea> areas;      ///< one per triangle

  /// Adds triangles given in local space, transformed by `transform`.
  void addTriangles(std::span<const glm::vec3> localVertices, std::span<const int> triangleIndices,
                    NavArea area, const glm::mat4& transform = glm::mat4(1.0f));
  /// Adds the twelve triangles of a box (centre, half sizes, rotation) in world space.
  void addBox(glm::vec3 center, glm::vec3 halfExtents, NavArea area,
              glm::quat rotation = glm::quat(1, 0, 0, 0));
  /// Adds a box with the given local-to-world transform (a unit cube scaled by halfExtents).
  void addBox(const glm::mat4& transform, glm::vec3 halfExtents, NavArea area);
  /// Appends all of `other`.
  void append(const NavGeometry& other);

  std::size_t triangleCount() const { return areas.size(); }
  bool empty() const { return areas.empty(); }
  void clear();
};

}  // namespace tp
