// SPDX-License-Identifier: MIT
// Sampling a curve: keys that all hold one value give it back as it is;
// any other curve interpolates between its keys.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "platform/anim/animation_clip.h"
#include "platform/core/node.h"

namespace tp {
namespace {

// Builds small curves by hand and checks what sampling them returns, in many cases to the bit. The
// two helpers place keys half a second apart and seal the curve, which sets its constant flag.
// Rotations come either from quaternions kept beside the keys or, when there are none, from key
// values read as Euler degrees. The tests compare samples with glm::slerp, and compare the
// different ways of sampling with one another: with and without a cursor, as a whole pose or as a
// rotation alone. Code that changes a curve's property after sealing seals it again.
Curve rotationCurve(std::vector<glm::quat> rotations) {
  Curve c;
  c.property = CurveProperty::Rotation;
  // Key times run 0, 0.5, 1 and so on, so four rotations end at 1.5 s. The key's own vector stays
  // zero because the values live in rotations, at the same index.
  for (std::size_t i = 0; i < rotations.size(); ++i) c.keys.push_back({0.5f * static_cast<float>(i), glm::vec3(0)});
  c.rotations = std::move(rotations);
  // Sealing comes after the rotations are in place, as it has to compare them to decide whether
  // the curve is constant.
  c.seal();
  return c;
}

// The values go into the keys themselves and rotations stays empty. Callers also use this to make
// Euler curves, by switching the property and sealing once more.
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
  Curve tilt = positionCurve({{10, -20, 170}, {10, -20, 170}});  // Euler degrees
  // The helper sealed this as a position curve, so it is sealed again once its keys mean Euler
  // angles.
  tilt.property = CurveProperty::Rotation;
  tilt.seal();
  EXPECT_TRUE(turn.constant);
  EXPECT_TRUE(move.constant);
  EXPECT_TRUE(tilt.constant);
  // Covers times before the first key, on keys, between them and past the last one.
  for (float t : {-1.0f, 0.0f, 0.3f, 0.77f, 1.5f, 9.0f}) {
    SCOPED_TRACE(t);
    const PoseValue r = turn.samplePose(t);
    // Exact equality: blending equal quaternions could round in the last bits, while a constant
    // curve hands back its value untouched.
    EXPECT_EQ(r.rot, q);
    EXPECT_EQ(move.samplePose(t).vec, glm::vec3(1, 2, 3));
    EXPECT_EQ(tilt.samplePose(t).rot, eulerDegrees({10, -20, 170}));
  }
}

TEST(CurveSampling, KeysThatDifferAnywhereAreInterpolated) {
  const glm::quat a(1, 0, 0, 0), b = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
  // The one differing key comes last: sealing looks at every key.
  const Curve turn = rotationCurve({a, a, a, b});
  const Curve move = positionCurve({{0, 0, 0}, {0, 0, 0}, {0, 0, 2}});
  EXPECT_FALSE(turn.constant);
  EXPECT_FALSE(move.constant);
  // 1.25 s is midway between the keys at 1 s and 1.5 s, so half of the 90 degree turn is due.
  const glm::quat half = turn.samplePose(1.25f).rot;
  EXPECT_NEAR(glm::degrees(glm::angle(half)), 45.0f, 1e-3f);
  // 0.7 s lies between two equal keys, so the turn has not begun.
  EXPECT_NEAR(glm::angle(turn.samplePose(0.7f).rot), 0.0f, 1e-3f);
  // Midway between the keys at 0.5 s and 1 s, whose z values are 0 and 2.
  EXPECT_NEAR(move.samplePose(0.75f).vec.z, 1.0f, 1e-6f);
  EXPECT_EQ(move.samplePose(0.25f).vec, glm::vec3(0));
}

TEST(CurveSampling, SealedRotationsSampleExactlyAsASlerpOfTheirKeys) {
  const glm::quat a = glm::normalize(glm::quat(0.9f, 0.1f, 0.3f, -0.2f));
  struct Case {
    const char* what;
    glm::quat b;
    bool step;
  };
  const Case cases[] = {
      {"a quarter turn", a * glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)), false},
      {"the other sign, the shorter way", -(a * glm::angleAxis(glm::radians(30.0f), glm::vec3(1, 0, 0))), false},
      {"keys nearly equal", glm::normalize(a + glm::quat(0, 1e-5f, 0, 0)), false},
      {"a half turn", a * glm::angleAxis(glm::radians(179.0f), glm::vec3(0, 0, 1)), false},
      {"held until the next key", a * glm::angleAxis(glm::radians(60.0f), glm::vec3(0, 1, 0)), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Curve curve = rotationCurve({a, c.b, a});
    // Set after sealing, so sampling has to heed the flag as it stands at the time of the call.
    curve.step = c.step;
    // Even the nearly equal keys must not count as constant, or the comparison with slerp would be
    // skipped for them.
    ASSERT_FALSE(curve.constant);
    for (float t : {0.0f, 0.1f, 0.25f, 0.4999f, 0.5f, 0.61f, 0.9f, 1.0f}) {
      SCOPED_TRACE(t);
      // The key at 0.5 s belongs to the second segment. For t = 0.61 that gives from = 0.5 and f =
      // 0.22; for a stepped curve f stays 0, so the segment's first key is held.
      const bool first = t < 0.5f;
      const float from = first ? 0.0f : 0.5f;
      const float f = c.step ? 0.0f : (t - from) / 0.5f;
      // At the ends the key itself is expected. A stepped curve shows why: at t = 1 its f is 0,
      // and the slerp would give the middle key instead of the last.
      const glm::quat want = t <= 0.0f || t >= 1.0f ? a : first ? glm::slerp(a, c.b, f) : glm::slerp(c.b, a, f);
      EXPECT_EQ(curve.samplePose(t).rot, want);
    }
  }
}

TEST(CurveSampling, ACursorFindsTheKeysASearchFinds) {
  const glm::quat a(1, 0, 0, 0), b = glm::angleAxis(glm::radians(80.0f), glm::vec3(0, 1, 0));
  const Curve turn = rotationCurve({a, b, b, a, b});
  Curve move = positionCurve({{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {3, 2, 1}, {0, 0, 4}});
  // Leaves a segment of zero length, which a search must get past without dividing by its
  // duration.
  move.keys[2].time = move.keys[1].time;  // two keys at one time
  // Forward in small steps, over the keys, backwards, a jump, a wrap to the start.
  const float times[] = {0.0f, 0.1f, 0.2f, 0.5f, 0.5f, 0.74f, 1.0f, 1.3f, 1.9f, 1.2f, 0.3f, 1.99f, 0.01f, 2.5f, 0.6f};
  // The curves have five keys, so 4 is the last index and the larger values lie far outside. A
  // cursor is a hint: a stale or senseless one may not change the result.
  for (std::uint32_t start : {0u, 1u, 3u, 4u, 99u, 0xffffffffu}) {
    // One cursor per curve, carried through the whole list of times, so that a lookup starts from
    // where the last one ended.
    std::uint32_t turnCursor = start, moveCursor = start;
    for (float t : times) {
      SCOPED_TRACE(std::to_string(start) + " at " + std::to_string(t));
      // The call without a cursor is the reference.
      EXPECT_EQ(turn.samplePose(t, &turnCursor).rot, turn.samplePose(t).rot);
      EXPECT_EQ(move.samplePose(t, &moveCursor).vec, move.samplePose(t).vec);
    }
  }
}

TEST(CurveSampling, ARotationSampledAloneIsThePoseRotationToTheBit) {
  const glm::quat a = glm::normalize(glm::quat(0.9f, 0.1f, 0.3f, -0.2f));
  const glm::quat b = a * glm::angleAxis(glm::radians(70.0f), glm::vec3(0, 1, 0));
  // Filled by hand and left unsealed, so sampling has to work from the raw keys and rotations.
  Curve unsealed;
  unsealed.property = CurveProperty::Rotation;
  unsealed.keys = {{0, glm::vec3(0)}, {0.5f, glm::vec3(0)}, {1, glm::vec3(0)}};
  unsealed.rotations = {a, b, a};
  Curve euler = positionCurve({{10, -20, 170}, {40, 5, 90}, {0, 0, 0}});
  // Euler keys: rotations is empty, so the key vectors supply the angles once the property says
  // Rotation.
  euler.property = CurveProperty::Rotation;
  euler.seal();
  Curve constantEuler = positionCurve({{10, -20, 170}, {10, -20, 170}});
  constantEuler.property = CurveProperty::Rotation;
  constantEuler.seal();
  Curve stepped = rotationCurve({a, b, a});
  stepped.step = true;
  // One curve for each form a rotation can take here. The sealed one ends in -a, the same rotation
  // as a with the opposite sign, which an exact comparison would tell apart.
  const struct {
    const char* what;
    Curve curve;
  } cases[] = {
      {"sealed keys", rotationCurve({a, b, -a})}, {"unsealed keys", unsealed}, {"Euler keys", euler},
      {"one value", rotationCurve({a, a})},       {"one Euler value", constantEuler}, {"held keys", stepped},
  };
  // The final 0.2 after 4.0 sends the cursor back from the end.
  const float times[] = {-1.0f, 0.0f, 0.1f, 0.37f, 0.5f, 0.61f, 0.99f, 1.0f, 4.0f, 0.2f};
  for (const auto& c : cases) {
    std::uint32_t cursor = 0;
    for (float t : times) {
      SCOPED_TRACE(std::string(c.what) + " at " + std::to_string(t));
      const glm::quat want = c.curve.samplePose(t).rot;
      EXPECT_EQ(c.curve.sampleRotation(t), want);
      // Asked with and without a cursor, as both must agree with the pose to the last bit.
      EXPECT_EQ(c.curve.sampleRotation(t, &cursor), want);
    }
  }
}

TEST(CurveSampling, AnUnsealedCurveSamplesItsKeys) {
  Curve c;
  c.property = CurveProperty::Position;
  c.keys = {{0, {0, 0, 0}}, {1, {4, 0, 0}}};
  // The flag is false until sealing finds equal keys, so an unsealed curve takes the interpolating
  // path: a quarter of the way from 0 to 4 is 1.
  EXPECT_FALSE(c.constant);
  EXPECT_NEAR(c.samplePose(0.25f).vec.x, 1.0f, 1e-6f);
}

}  // namespace
}  // namespace tp
