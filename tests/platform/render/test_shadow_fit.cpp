// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/shadow_fit.h"

namespace tp {
namespace {

// Checks the matrix that maps the world into the sun's shadow map, without drawing anything. The
// parameterised test takes a camera and a light direction from each View, turns points on the
// screen back into world points up to the shadow distance, and requires them to fall inside the
// map's -1 to 1 range. The window test slides the camera slightly and requires the map to move by
// whole texels.
struct View {
  glm::vec3 eye, target, light;
};

class SunShadow : public ::testing::TestWithParam<View> {};

TEST_P(SunShadow, CoversWhatTheCameraSeesUpToTheShadowDistance) {
  const View v = GetParam();
  glm::mat4 view = glm::lookAtLH(v.eye, v.target, glm::vec3(0, 1, 0));
  glm::mat4 projection = glm::perspectiveLH_NO(glm::radians(60.0f), 16.0f / 9.0f, 0.3f, 500.0f);
  glm::mat4 shadow = sunShadowMatrix(view, projection, v.light, 25, 30, 2048);
  glm::mat4 toWorld = glm::inverse(projection * view);
  for (float x : {-1.0f, 0.0f, 1.0f})
    for (float y : {-1.0f, 0.0f, 1.0f})
      for (float along : {0.0f, 0.5f, 1.0f}) {
        // The projection puts depth in -1 to 1, so z = -1 is the near plane and z = 1 the far
        // plane. The two points span the ray seen through this spot on the screen; each must be
        // divided by its w to become a world position.
        glm::vec4 n = toWorld * glm::vec4(x, y, -1, 1), f = toWorld * glm::vec4(x, y, 1, 1);
        glm::vec3 from = glm::vec3(n) / n.w, dir = glm::normalize(glm::vec3(f) / f.w - from);
        // The distance is counted from the near plane, which is at most about 0.46 from the eye
        // along a corner ray. 24 + 0.46 stays under the shadow distance of 25.
        glm::vec3 seen = from + dir * (24.0f * along);
        glm::vec4 p = shadow * glm::vec4(seen, 1);
        EXPECT_LE(glm::abs(p.x / p.w), 1.0f) << x << " " << y << " " << along;
        EXPECT_LE(glm::abs(p.y / p.w), 1.0f);
        EXPECT_LE(glm::abs(p.z / p.w), 1.0f);
        // A caster 20 m towards the sun from what is seen still lands in the map.
        glm::vec4 caster = shadow * glm::vec4(seen - glm::normalize(v.light) * 20.0f, 1);
        // Only the lower bound is checked, as a step towards the sun moves a point to the near
        // side of the map.
        EXPECT_GE(caster.z / caster.w, -1.0f);
      }
}

TEST(SunShadowWindow, MovesInWholeTexelsSoEdgesHoldStill) {
  glm::mat4 projection = glm::perspectiveLH_NO(glm::radians(60.0f), 16.0f / 9.0f, 0.3f, 500.0f);
  glm::vec3 light(0.3f, -1, 0.4f);
  glm::mat4 a = sunShadowMatrix(glm::lookAtLH(glm::vec3(0, 3, -8), glm::vec3(0, 0, 0), glm::vec3(0, 1, 0)),
                                projection, light, 25, 30, 2048);
  // Eye and target move by the same 0.013, so the camera slides sideways without turning and only
  // the window's position can change.
  glm::mat4 b = sunShadowMatrix(glm::lookAtLH(glm::vec3(0.013f, 3, -8), glm::vec3(0.013f, 0, 0), glm::vec3(0, 1, 0)),
                                projection, light, 25, 30, 2048);
  // A fixed world point lands on the same spot within a texel, or a whole texel away.
  glm::vec4 pa = a * glm::vec4(1, 0, 1, 1), pb = b * glm::vec4(1, 0, 1, 1);
  // Clip space is 2 wide and the map 2048 texels, so one unit of x is 1024 texels.
  float texels = (pb.x - pa.x) * 1024.0f;
  EXPECT_NEAR(texels, std::round(texels), 1e-2);
}

// The second view has the light pointing straight down, parallel to the world's up axis. A light
// view built with that axis as its up vector would break down there.
INSTANTIATE_TEST_SUITE_P(Views, SunShadow,
                         ::testing::Values(View{{0, 3, -19}, {0, 0, 0}, {0.3f, -1, 0.4f}},
                                           View{{8, 6, -18}, {0, 0, 0}, {0, -1, 0}},
                                           View{{0, 16, -30}, {0, 0, -2}, {-0.5f, -0.6f, 0.2f}}));

}  // namespace
}  // namespace tp
