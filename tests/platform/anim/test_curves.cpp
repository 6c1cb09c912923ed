// SPDX-License-Identifier: MIT
// Sampling a curve: keys that all hold one value give it back as it is;
// any other curve interpolates between its keys.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "platform/anim/animation_clip.h"

namespace tp {
namespace {

Curve rotationCurve(std::vector<glm::quat> rotations) {
  Curve c;
  c.property = CurveProperty::Rotation;
  for (std::size_t i = 0; i < rotations.size(); ++i) c.keys.push_back({0.5f * static_cast<float>(i), glm::vec3(0)});
  c.rotations = std::move(rotations);
  c.seal();
  return c;
}

Curve positionCurve(std::vector<glm::vec3> values) {
  Curve c;
  c.property = CurveProperty::Position;
  for (std::size_t i = 0; i < values.size(); ++i) c.keys.push_back({0.5f * static_cast<float>(i), values[i]});
  c.seal();
  return c;
}

TEST(CurveSampling, KeysOfOneValueGiveThatValueAtEveryTime) {
  const glm::quat q = glm::normalize(glm::quat(0.9f, 0.1f, 0.3f, -0.2f));
  const Curve turn = rotationCurve({q, q, q, q});
  const Curve move = positionCurve({{1, 2, 3}, {1, 2, 3}, {1, 2, 3}});
  EXPECT_TRUE(turn.constant);
  EXPECT_TRUE(move.constant);
  for (float t : {-1.0f, 0.0f, 0.3f, 0.77f, 1.5f, 9.0f}) {
    SCOPED_TRACE(t);
    const PoseValue r = turn.samplePose(t);
    EXPECT_EQ(r.rot, q);
    EXPECT_EQ(move.samplePose(t).vec, glm::vec3(1, 2, 3));
  }
}

TEST(CurveSampling, KeysThatDifferAnywhereAreInterpolated) {
  const glm::quat a(1, 0, 0, 0), b = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
  // The one differing key comes last: sealing looks at every key.
  const Curve turn = rotationCurve({a, a, a, b});
  const Curve move = positionCurve({{0, 0, 0}, {0, 0, 0}, {0, 0, 2}});
  EXPECT_FALSE(turn.constant);
  EXPECT_FALSE(move.constant);
  const glm::quat half = turn.samplePose(1.25f).rot;
  EXPECT_NEAR(glm::degrees(glm::angle(half)), 45.0f, 1e-3f);
  EXPECT_NEAR(glm::angle(turn.samplePose(0.7f).rot), 0.0f, 1e-3f);
  EXPECT_NEAR(move.samplePose(0.75f).vec.z, 1.0f, 1e-6f);
  EXPECT_EQ(move.samplePose(0.25f).vec, glm::vec3(0));
}

TEST(CurveSampling, AnUnsealedCurveSamplesItsKeys) {
  Curve c;
  c.property = CurveProperty::Position;
  c.keys = {{0, {0, 0, 0}}, {1, {4, 0, 0}}};
  EXPECT_FALSE(c.constant);
  EXPECT_NEAR(c.samplePose(0.25f).vec.x, 1.0f, 1e-6f);
}

}  // namespace
}  // namespace tp
