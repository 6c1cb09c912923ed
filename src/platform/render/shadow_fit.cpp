// SPDX-License-Identifier: MIT
#include "platform/render/shadow_fit.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace tp {

glm::mat4 sunShadowMatrix(const glm::mat4& view, const glm::mat4& projection, glm::vec3 lightDirection,
                          float distance, float reach, int mapSize) {
  glm::vec3 l = glm::length(lightDirection) > 0 ? glm::normalize(lightDirection) : glm::vec3(0, -1, 0);
  const glm::mat4 toWorld = glm::inverse(projection * view);
  // The view's frustum cut by the plane `distance` metres ahead of the camera:
  // its eight corners hold everything seen that near.
  auto depth = [&](glm::vec3 p) { return std::abs((view * glm::vec4(p, 1)).z); };
  glm::vec3 corners[8];
  for (int i = 0; i < 4; ++i) {
    glm::vec2 xy(i & 1 ? 1 : -1, i & 2 ? 1 : -1);
    glm::vec4 n = toWorld * glm::vec4(xy, -1, 1);
    glm::vec4 f = toWorld * glm::vec4(xy, 1, 1);
    glm::vec3 nearPoint = glm::vec3(n) / n.w, farPoint = glm::vec3(f) / f.w;
    float span = depth(farPoint) - depth(nearPoint);
    float t = span > 0 ? std::clamp((distance - depth(nearPoint)) / span, 0.0f, 1.0f) : 1.0f;
    corners[i] = nearPoint;
    corners[4 + i] = nearPoint + (farPoint - nearPoint) * t;
  }
  // The sun's view has a fixed origin, so snapping to texels below is steady.
  glm::vec3 up = std::abs(l.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
  glm::mat4 lightView = glm::lookAt(-l, glm::vec3(0), up);
  glm::vec3 lo(1e30f), hi(-1e30f);
  for (const glm::vec3& c : corners) {
    glm::vec3 p = glm::vec3(lightView * glm::vec4(c, 1));
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  // The window's sides grow in 4 m steps and its centre moves in whole
  // texels, so texels keep their size and place while the camera moves.
  constexpr float step = 4;
  glm::vec2 extent = glm::ceil((glm::vec2(hi) - glm::vec2(lo)) / step) * step;
  glm::vec2 texel = extent / static_cast<float>(std::max(mapSize, 1));
  glm::vec2 mid = glm::floor((glm::vec2(lo) + glm::vec2(hi)) * 0.5f / texel) * texel;
  glm::mat4 ortho = glm::ortho(mid.x - extent.x / 2, mid.x + extent.x / 2, mid.y - extent.y / 2, mid.y + extent.y / 2,
                               -hi.z - reach, -lo.z);
  return ortho * lightView;
}

}  // namespace tp
