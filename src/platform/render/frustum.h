// SPDX-License-Identifier: MIT
#pragma once
#include <array>

#include <glm/glm.hpp>

namespace tp {

/// The six planes of a view volume, taken from a projection x view matrix
/// with clip depth -w..w. Normals point inwards.
class Frustum {
 public:
  explicit Frustum(const glm::mat4& viewProjection);
  /// False only when the sphere lies wholly outside one plane.
  bool intersectsSphere(glm::vec3 centre, float radius) const;

 private:
  std::array<glm::vec4, 6> planes_;
};

}  // namespace tp
