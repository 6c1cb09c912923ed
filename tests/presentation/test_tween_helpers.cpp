// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/game_object.h"
#include "platform/core/node.h"
#include "platform/reflect/registry.h"
#include "platform/tween/tween.h"
#include "presentation/rotate_helper.h"
#include "presentation/scale_up.h"
#include "presentation_fixture.h"

namespace {

using presentationtest::PresentationTest;

/// What a case watches: the local scale, or the node's right axis (which a
/// turn about Y or Z swings round).
enum class Watch { Scale, RightAxis };

// Samples must be listed in ascending time, because the test runs only the gap between one sample
// and the next.
struct Sample {
  double seconds;  // since the helper started
  glm::vec3 expected;
};

// One helper on one object, with the values it should show at chosen moments. The label doubles as
// the test's name, so it must be unique and use only characters GoogleTest accepts there.
struct TweenCase {
  // GoogleTest finds this by argument-dependent lookup and prints the label on failure instead of
  // a dump of the struct's bytes.
  friend void PrintTo(const TweenCase& c, std::ostream* os) { *os << c.label; }
  const char* label;
  std::string object;     // scene JSON of the object named "Thing"
  // Must be the name of an operation on the object's first component, since the test invokes it
  // there.
  std::string operation;  // called after the load; empty: activation starts it
  Watch watch;
  std::vector<Sample> samples;
};

// The direction local X points in after a turn of `degrees` about `axis`. A turn of 90 about Y
// gives (0, 0, -1), and one of 90 about Z gives (0, 1, 0).
glm::vec3 turnedRightAxis(glm::vec3 axis, float degrees) {
  // The fourth component is 0 because this is a direction, which a translation must not move.
  return glm::vec3(glm::rotate(glm::mat4(1), glm::radians(degrees), axis) * glm::vec4(1, 0, 0, 0));
}

class TweenHelperArguments : public PresentationTest, public ::testing::WithParamInterface<TweenCase> {};

TEST_P(TweenHelperArguments, StartTheTweenTheirFieldsDescribe) {
  const TweenCase& c = GetParam();
  loadObjects("[" + c.object + "]");
  tp::GameObject& thing = object("Thing");
  // Invoking by name through the registry lets one test body serve helpers of different types.
  if (!c.operation.empty()) tp::Registry::invoke(*thing.components().front(), c.operation, {});
  double now = 0;
  for (const Sample& s : c.samples) {
    // `run` takes a duration while samples hold absolute times: samples at 0.5 and 1.75 run 0.5 s
    // and then 1.25 s.
    run(s.seconds - now);
    now = s.seconds;
    glm::vec3 seen = c.watch == Watch::Scale ? thing.node().localScale() : thing.node().right();
    // Within one frame of the sample time: the steepest case moves 0.07 per frame.
    EXPECT_NEAR(seen.x, s.expected.x, 0.08) << "at " << s.seconds << " s";
    EXPECT_NEAR(seen.y, s.expected.y, 0.08) << "at " << s.seconds << " s";
    EXPECT_NEAR(seen.z, s.expected.z, 0.08) << "at " << s.seconds << " s";
  }
  // Neither count can cancel the other, so the sum is zero only when both are. Checking last
  // covers the load, the call and the whole run.
  EXPECT_EQ(log.errorCount() + log.count("tween"), 0) << "no error and no tween warning";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TweenHelperArguments,
    ::testing::Values(
        TweenCase{"ScaleHelperWithoutValuesTweensLinearlyForOneSecondOnce",
                  R"({"name": "Thing", "components": [{"type": "ScaleHelper", "FinalScale": [3, 3, 3]}]})",
                  "scaleUp",
                  Watch::Scale,
                  {{0.5, glm::vec3(2)}, {1.0, glm::vec3(3)}, {1.75, glm::vec3(3)}}},
        TweenCase{"ScaleHelperScaleDownGoesToOneNotToTheEarlierScale",
                  R"({"name": "Thing", "scale": [2, 2, 2], "components": [{"type": "ScaleHelper",
                      "FinalScale": [3, 3, 3], "easeType": "easeInQuad", "time": 2}]})",
                  "scaleDown",
                  Watch::Scale,
                  {{1.0, glm::vec3(1.75f)}, {2.0, glm::vec3(1)}, {3.0, glm::vec3(1)}}},
        TweenCase{"ScaleHelperPingPongsWithItsLoopType",
                  R"({"name": "Thing", "components": [{"type": "ScaleHelper", "FinalScale": [1, 3, 5], "loopType": 2}]})",
                  "scaleUp",
                  Watch::Scale,
                  {{0.5, {1, 2, 3}}, {1.5, {1, 2, 3}}, {2.25, {1, 1.5f, 2}}}},
        TweenCase{"RotateHelperTurnsOnActivationAboutTheAxisItsKeyNames",
                  R"({"name": "Thing", "components": [{"type": "RotateHelper", "FinalRotation": 0.25, "st": "y"}]})",
                  "",
                  Watch::RightAxis,
                  {{0.5, turnedRightAxis({0, 1, 0}, 45)}, {1.0, turnedRightAxis({0, 1, 0}, 90)},
                   {2.0, turnedRightAxis({0, 1, 0}, 90)}}},
        TweenCase{"RotateHelperLoopsFromItsStartWithItsEase",
                  R"({"name": "Thing", "components": [{"type": "RotateHelper", "FinalRotation": 0.5, "st": "z",
                      "easeType": "easeInOutSine", "loopType": "loop", "time": 2}]})",
                  "",
                  Watch::RightAxis,
                  {{0.5, turnedRightAxis({0, 0, 1}, 180 * (1 - std::cos(glm::pi<float>() / 4)) / 2)},
                   {1.0, turnedRightAxis({0, 0, 1}, 90)},
                   {3.0, turnedRightAxis({0, 0, 1}, 90)}}},
        TweenCase{"ScaleUpPulsesOutAfterOneSecondAndBackAfterTwo",
                  R"({"name": "Thing", "components": [{"type": "ScaleUp", "FinalScale": [2, 2, 2], "time": 0.5}]})",
                  "",
                  Watch::Scale,
                  {{0.9, glm::vec3(1)}, {1.25, glm::vec3(1.5f)}, {1.75, glm::vec3(2)}, {2.25, glm::vec3(1.5f)},
                   {2.9, glm::vec3(1)}, {3.25, glm::vec3(1.5f)}}},
        TweenCase{"ScaleUpTurnsBackBeforeArrivingWhenItsTimeIsLong",
                  R"({"name": "Thing", "components": [{"type": "ScaleUp", "FinalScale": [3, 3, 3], "time": 2}]})",
                  "",
                  Watch::Scale,
                  {{2.0, glm::vec3(2)}, {3.0, glm::vec3(1.5f)}, {4.0, glm::vec3(2.25f)}}}),
    [](const auto& info) { return std::string(info.param.label); });

// The rotation is relative to where the object stands at activation: 45 degrees are done before
// the pause, and reactivation adds a full 90 rather than the missing 45, so the end is 135.
TEST_F(PresentationTest, RotateHelperHoldsWhileInactiveAndTurnsOnFromThereWhenActiveAgain) {
  loadObjects(R"([{"name": "Thing", "components": [{"type": "RotateHelper", "FinalRotation": 0.25, "st": "y"}]}])");
  tp::GameObject& thing = object("Thing");
  run(0.5);
  thing.setActive(false);
  // Kept by value, so it still holds the old direction after the node turns again.
  const glm::vec3 held = thing.node().right();
  EXPECT_NEAR(held.x, turnedRightAxis({0, 1, 0}, 45).x, 0.03);
  run(1);
  thing.setActive(true);
  // Compared before any further frame runs, so the new turn cannot have moved the axis yet.
  EXPECT_NEAR(glm::distance(thing.node().right(), held), 0, 1e-4) << "nothing turned while inactive";
  // The new turn of a quarter starts where the old one stopped.
  run(1.5);
  const glm::vec3 end = thing.node().right();
  // x alone cannot tell 135 degrees from 225, as both have a cosine of -0.707. The sign of z
  // separates them.
  EXPECT_NEAR(end.x, turnedRightAxis({0, 1, 0}, 135).x, 0.03);
  EXPECT_NEAR(end.z, turnedRightAxis({0, 1, 0}, 135).z, 0.03);
}

TEST_F(PresentationTest, ScaleUpHaltsWhenDeactivatedAndStartsItsCycleAgainOnReactivation) {
  loadObjects(R"([{"name": "Thing", "components": [{"type": "ScaleUp", "FinalScale": [2, 2, 2]}]}])");
  tp::GameObject& thing = object("Thing");
  ScaleUp& pulse = component<ScaleUp>("Thing");
  // One second of waiting plus half of the one-second tween from 1 to 2 gives 1.5.
  run(1.5);
  const float halfway = thing.node().localScale().x;
  EXPECT_NEAR(halfway, 1.5, 0.03);
  thing.setActive(false);
  // No frame runs in between, so deactivation itself must end the sequence.
  EXPECT_FALSE(pulse.isSequenceRunning("scalehel"));
  thing.setActive(true);
  // Stops short of the one-second wait, so the scale must still be exactly what it was.
  run(0.9);
  EXPECT_FLOAT_EQ(thing.node().localScale().x, halfway) << "the first second after reactivation only waits";
  EXPECT_TRUE(pulse.isSequenceRunning("scalehel"));
  run(0.6);
  // In all 1.5 s have passed since reactivation, so the tween is half done. From 1.5 to 2 there is
  // 0.5 to go, and half of that brings the scale to 1.75.
  EXPECT_NEAR(thing.node().localScale().x, halfway + 0.5 * 0.5, 0.03) << "a new tween out from where it stood";
}

// ------------------------------------------------------------------ MoveHelper

struct MoveCase {
  friend void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.label; }
  const char* label;
  bool isMove;
  // World units per second.
  float speed;
  double seconds;
  // World position, not the one relative to the parent.
  glm::vec3 expected;
};

class MoveHelperFollowing : public PresentationTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(MoveHelperFollowing, MovesTowardsItsTargetAtItsSpeed) {
  const MoveCase& c = GetParam();
  // The mover sits under a shifted parent, so world and local positions differ.
  loadObjects(R"([
    {"name": "Parent", "position": [0, 10, 0], "children": [
      {"name": "Mover", "position": [0, -10, 0], "components": [
        {"type": "MoveHelper", "isMove": )" + std::string(c.isMove ? "true" : "false") +
              R"(, "moveObj": "Target", "speed": )" + std::to_string(c.speed) + R"(}]}]},
    {"id": "Target", "name": "Target", "position": [3, 0, 4]}])");
  run(c.seconds);
  const glm::vec3 at = object("Parent/Mover").node().position();
  // One distance covers all three axes, and the position is printed because the distance alone
  // would not show where the mover went.
  EXPECT_NEAR(glm::distance(at, c.expected), 0, 1e-4) << at.x << ", " << at.y << ", " << at.z;
  EXPECT_EQ(log.errorCount(), 0);
}

// Speed 2 for 1 s covers 2 of the 5 units, so the mover is at 2/5 of (3, 0, 4) = (1.2, 0, 1.6).
// Speed 4 for 2 s would cover 8, so that case shows the mover does not overshoot.
INSTANTIATE_TEST_SUITE_P(Cases, MoveHelperFollowing,
                         ::testing::Values(MoveCase{"CoversSpeedTimesTheTimePassed", true, 2, 1, {1.2f, 0, 1.6f}},
                                           MoveCase{"StopsExactlyOnTheTarget", true, 4, 2, {3, 0, 4}},
                                           MoveCase{"StaysAtSpeedZero", true, 0, 1, {0, 0, 0}},
                                           MoveCase{"StaysWhileIsMoveIsOff", false, 4, 1, {0, 0, 0}}),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
