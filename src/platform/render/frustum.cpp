// SPDX-License-Identifier: MIT
#include "platform/render/frustum.h"

namespace tp {

Frustum::Frustum(const glm::mat4& m) {
  // Gribb and Hartmann: each plane is the fourth row plus or minus another row.
  glm::vec4 rows[4];
  for (int r = 0; r < 4; ++r) rows[r] = {m[0][r], m[1][r], m[2][r], m[3][r]};
  for (int i = 0; i < 3; ++i) {
    planes_[i * 2] = rows[3] + rows[i];
    planes_[i * 2 + 1] = rows[3] - rows[i];
  }
  for (glm::vec4& p : planes_) {
    float len = glm::length(glm::vec3(p));
    if (len > 0) p /= len;
  }
}

bool Frustum::intersectsSphere(glm::vec3 c, float radius) const {
  for (const glm::vec4& p : planes_)
    if (glm::dot(glm::vec3(p), c) + p.w < -radius) return false;
  return true;
}

}  // namespace tp
