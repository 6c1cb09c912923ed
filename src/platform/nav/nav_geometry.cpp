// SPDX-License-Identifier: MIT
#include "platform/nav/nav_geometry.h"

#include <array>

#include <glm/gtc/matrix_transform.hpp>

namespace tp {

// Gathers triangles from many shapes into one indexed list in a common space. Vertices are
// transformed as they are added, and their indices are shifted by the number of vertices already
// there. Boxes are expanded into triangles and take the same path. The list of areas runs parallel
// to the triangles, one area for every three indices, so the two must grow together.
void NavGeometry::addTriangles(std::span<const glm::vec3> localVertices,
                               std::span<const int> triangleIndices, NavArea area,
                               const glm::mat4& transform) {
  const int base = static_cast<int>(vertices.size());
  for (const glm::vec3& v : localVertices) vertices.push_back(glm::vec3(transform * glm::vec4(v, 1.0f)));
  const int count = static_cast<int>(localVertices.size());
  // One or two leftover indices are ignored: 7 indices give two triangles.
  for (std::size_t t = 0; t + 2 < triangleIndices.size(); t += 3) {
    const int a = triangleIndices[t], b = triangleIndices[t + 1], c = triangleIndices[t + 2];
    // Indices outside the vertex list are bad data: drop that triangle only.
    if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count) continue;
    indices.insert(indices.end(), {base + a, base + b, base + c});
    areas.push_back(area);
  }
}

// `h` holds half sizes, so (1, 2, 3) gives a box of 2 by 4 by 6 around the local origin, before
// the transform.
void NavGeometry::addBox(const glm::mat4& transform, glm::vec3 h, NavArea area) {
  const std::array<glm::vec3, 8> corners = {{
      {-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, -h.y, h.z}, {-h.x, -h.y, h.z},
      {-h.x, h.y, -h.z},  {h.x, h.y, -h.z},  {h.x, h.y, h.z},  {-h.x, h.y, h.z},
  }};
  // Counter-clockwise seen from outside, so the top faces up (Recast's convention).
  static constexpr std::array<int, 36> faces = {
      4, 6, 5, 4, 7, 6,  // top
      0, 1, 2, 0, 2, 3,  // bottom
      0, 4, 5, 0, 5, 1,  // -z
      2, 6, 7, 2, 7, 3,  // +z
      3, 7, 4, 3, 4, 0,  // -x
      1, 5, 6, 1, 6, 2,  // +x
  };
  addTriangles(corners, faces, area, transform);
}

void NavGeometry::addBox(glm::vec3 center, glm::vec3 halfExtents, NavArea area, glm::quat rotation) {
  // The rotation applies first, so the box turns about its own middle and not about the world
  // origin.
  const glm::mat4 transform = glm::translate(glm::mat4(1.0f), center) * glm::mat4_cast(rotation);
  addBox(transform, halfExtents, area);
}

void NavGeometry::append(const NavGeometry& other) {
  // Taken before the insertion: with 8 vertices present, the other geometry's index 4 becomes 12.
  const int base = static_cast<int>(vertices.size());
  vertices.insert(vertices.end(), other.vertices.begin(), other.vertices.end());
  for (int i : other.indices) indices.push_back(base + i);
  areas.insert(areas.end(), other.areas.begin(), other.areas.end());
}

void NavGeometry::clear() {
  vertices.clear();
  indices.clear();
  areas.clear();
}

}  // namespace tp
