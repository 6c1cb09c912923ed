// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <functional>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/time.h"
#include "platform/reflect/enum_info.h"
#include "platform/tween/tween.h"

namespace tp::test {
namespace {

// With an exact step, sums of frames hit 0.5 or 1 second precisely, and a tween ends on the
// expected frame instead of one later.
constexpr double kFrame = 0.25;  // exact in binary

// For a unit quaternion w is the cosine of half the angle: a turn of 90 degrees has w = 0.7071,
// whose arc cosine is 45, and doubling gives 90. The absolute value is needed because q and -q are
// the same rotation, and the cap keeps acos from returning NaN when rounding puts w above 1. The
// result lies between 0 and 180 and tells neither axis nor direction.
float yawFromIdentity(const glm::quat& q) {
  return glm::degrees(2.0f * std::acos(std::min(1.0f, std::abs(q.w))));
}

/// A box under a parent that stands at x = 10, so local and world differ.
class TweenTest : public ::testing::Test {
 protected:
  // Members are built in the order of declaration, so the engine and the log capture exist before
  // the objects, and the parent before the box that hangs on it.
  Engine engine;
  ScopedLogCapture log;
  GameObject& parent = GameObject::create("Parent");
  GameObject& box = GameObject::create("Box", &parent.node());
  void SetUp() override { parent.node().setPosition({10, 0, 0}); }
  // Steps whole frames; adding 0.5 rounds to the nearest count. seconds(0.75) gives 3 frames, and
  // a time below half a frame gives none.
  void seconds(double s) {
    for (int i = 0; i < static_cast<int>(s / kFrame + 0.5); ++i) engine.step(kFrame);
  }
};

TEST_F(TweenTest, EachKindReachesItsMiddleAndItsTarget) {
  struct Case {
    const char* what;
    std::function<TweenId(GameObject&)> start;
    std::function<float(GameObject&)> measure;
    float middle, end;
  };
  auto scaleX = [](GameObject& o) { return o.node().localScale().x; };
  // Scale starts at 1, so linear is at 2 halfway to 3, while easeInQuad has covered a quarter: 1 +
  // 2 * 0.25 = 1.5. The one-axis case measures y + 10x, so 13 and 15 hold only while x stays 1. In
  // world space the move runs from the parent's 10 to 14. rotateBy counts in full turns, so 0.5
  // means 180 degrees.
  const Case cases[] = {
      {"scale, linear", [](GameObject& o) { return Tween::scaleTo(o, {{"scale", glm::vec3(3)}, {"time", 1}}); },
       scaleX, 2.0f, 3.0f},
      {"scale, easeInQuad",
       [](GameObject& o) { return Tween::scaleTo(o, {{"scale", glm::vec3(3)}, {"time", 1}, {"easeType", "easeInQuad"}}); },
       scaleX, 1.5f, 3.0f},
      {"scale, one axis", [](GameObject& o) { return Tween::scaleTo(o, {{"y", 5}, {"time", 1.0}}); },
       [](GameObject& o) { return o.node().localScale().y + 10 * o.node().localScale().x; }, 13.0f, 15.0f},
      {"move, world", [](GameObject& o) { return Tween::moveTo(o, {{"position", glm::vec3(14, 0, 0)}, {"time", 1}}); },
       [](GameObject& o) { return o.node().position().x; }, 12.0f, 14.0f},
      {"move, local",
       [](GameObject& o) { return Tween::moveTo(o, {{"position", glm::vec3(4, 0, 0)}, {"time", 1}, {"isLocal", true}}); },
       [](GameObject& o) { return o.node().localPosition().x; }, 2.0f, 4.0f},
      {"rotate to", [](GameObject& o) { return Tween::rotateTo(o, {{"rotation", glm::vec3(0, 90, 0)}, {"time", 1}}); },
       [](GameObject& o) { return yawFromIdentity(o.node().rotation()); }, 45.0f, 90.0f},
      {"rotate by half a turn", [](GameObject& o) { return Tween::rotateBy(o, {{"y", 0.5f}, {"time", 1}}); },
       [](GameObject& o) { return yawFromIdentity(o.node().localRotation()); }, 90.0f, 180.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets a new object, so it starts from default values and cannot replace a tween of
    // an earlier case.
    GameObject& o = GameObject::create(c.what, &parent.node());
    TweenId id = c.start(o);
    // An id of 0 means that no tween was started.
    ASSERT_NE(id, 0u);
    seconds(0.5);
    EXPECT_NEAR(c.measure(o), c.middle, 0.01f);
    seconds(0.5);
    EXPECT_NEAR(c.measure(o), c.end, 0.01f);
    EXPECT_FALSE(Tween::isActive(id));
  }
  // Counts lines of any level, so a warning about one of the keys would fail the test as well.
  EXPECT_EQ(log.sink().lines.size(), 0u);
}

TEST_F(TweenTest, LoopTypesRepeatOrComeBackOrEnd) {
  struct Case {
    // The loop type may be given as a name, an enum value or a number, and the cases mix the three
    // forms.
    TweenValue loop;
    double at;
    float scale;
    bool running;
  };
  // The scale goes from 1 to 3 in one second. "loop" at 1.25 is a quarter into its second run, so
  // 1.5. pingPong at 1.5 is halfway back, at 2.0 it is at the start again, and at 2.75 it is three
  // quarters into the next way out: 1 + 2 * 0.75 = 2.5.
  const Case cases[] = {
      {"none", 1.5, 3.0f, false},  {LoopType::None, 0.75, 2.5f, true},
      {"loop", 1.25, 1.5f, true},  {1, 2.5, 2.0f, true},
      {"pingPong", 1.5, 2.0f, true}, {LoopType::PingPong, 2.0, 1.0f, true}, {2, 2.75, 2.5f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.loop.describe() + " at " + std::to_string(c.at));
    GameObject& o = GameObject::create("Pulse");
    TweenId id = Tween::scaleTo(o, {{"scale", glm::vec3(3)}, {"time", 1}, {"looptype", c.loop}});
    seconds(c.at);
    EXPECT_NEAR(o.node().localScale().x, c.scale, 1e-4f);
    EXPECT_EQ(Tween::isActive(id), c.running);
    // Looping tweens do not end by themselves, so the object is removed before the next case steps
    // the engine.
    GameObject::destroyImmediate(o);
  }
}

TEST_F(TweenTest, PausedTweensHoldAndResumeWhereTheyStopped) {
  TweenId id = Tween::moveTo(box, {{"x", 4}, {"time", 1}, {"isLocal", true}});
  seconds(0.5);
  Tween::pause(box);
  // As long as the whole tween: had time gone on counting while paused, it would jump to its end
  // on resuming.
  seconds(1);
  EXPECT_TRUE(Tween::isPaused(id));
  EXPECT_FLOAT_EQ(box.node().localPosition().x, 2.0f);
  Tween::resume(box);
  seconds(0.25);
  EXPECT_FLOAT_EQ(box.node().localPosition().x, 3.0f);
  seconds(0.25);
  EXPECT_FLOAT_EQ(box.node().localPosition().x, 4.0f);
  EXPECT_FALSE(Tween::isActive(id));
}

TEST_F(TweenTest, ALaterTweenOfTheSameKindReplacesTheEarlierFromWhereItLeftTheObject) {
  TweenId grow = Tween::scaleTo(box, {{"scale", glm::vec3(3)}, {"time", 1}});
  TweenId move = Tween::moveTo(box, {{"x", 4}, {"time", 2}, {"isLocal", true}});
  seconds(0.5);
  ASSERT_FLOAT_EQ(box.node().localScale().x, 2.0f);

  // Starts from the 2 that the first tween had reached, so half a second later the scale is 1.5.
  // Starting from the original 1 would leave nothing to change.
  TweenId shrink = Tween::scaleTo(box, {{"scale", glm::vec3(1)}, {"time", 1}});
  EXPECT_FALSE(Tween::isActive(grow));
  EXPECT_TRUE(Tween::isActive(move));
  // The move and the new scale tween; the replaced one no longer counts.
  EXPECT_EQ(Tween::count(box), 2);
  seconds(0.5);
  EXPECT_FLOAT_EQ(box.node().localScale().x, 1.5f);
  EXPECT_FLOAT_EQ(box.node().localPosition().x, 2.0f);  // the move goes on

  // A paused tween is replaced the same way; tweens of other kinds stay paused.
  Tween::pause(box);
  // The new tween is not born paused although the one it replaces was. It runs from 1.5 to 5 while
  // the paused move stays at 2.
  TweenId again = Tween::scaleTo(box, {{"scale", glm::vec3(5)}, {"time", 1}});
  EXPECT_FALSE(Tween::isActive(shrink));
  seconds(1);
  EXPECT_FLOAT_EQ(box.node().localScale().x, 5.0f);
  EXPECT_FALSE(Tween::isActive(again));
  EXPECT_TRUE(Tween::isPaused(move));
  EXPECT_FLOAT_EQ(box.node().localPosition().x, 2.0f);
}

TEST_F(TweenTest, RotateToAndRotateByShareOneRotationSlot) {
  TweenId to = Tween::rotateTo(box, {{"rotation", glm::vec3(0, 90, 0)}, {"time", 1}, {"isLocal", true}});
  // A quarter turn, thus 90 degrees. No frame has passed since the first call, so it starts from
  // the unrotated box.
  TweenId by = Tween::rotateBy(box, {{"amount", glm::vec3(0, 0.25f, 0)}, {"time", 1}});
  EXPECT_FALSE(Tween::isActive(to));
  seconds(1);
  EXPECT_NEAR(yawFromIdentity(box.node().localRotation()), 90.0f, 0.01f);
  EXPECT_FALSE(Tween::isActive(by));
}

TEST_F(TweenTest, UnknownKeysValuesAndEaseNamesAreLoggedAndTheRestApplies) {
  // Keys are matched without regard to case, so "Scale" and "TIME" apply. Of the other four, one
  // key is unknown and three have values that cannot be used; each is logged and costs only
  // itself.
  TweenId id = Tween::scaleTo(box, {{"Scale", glm::vec3(3)},
                                    {"TIME", 1},
                                    {"easeType", "easeInWobble"},
                                    {"colour", 1},
                                    {"looptype", "sometimes"},
                                    {"delay", "soon"}});
  ASSERT_NE(id, 0u);
  EXPECT_EQ(log.count("tween scaleTo on 'Parent/Box': unknown key 'colour' is ignored"), 1);
  EXPECT_EQ(log.count("key 'easeType' expects an ease curve name, got the string 'easeInWobble'; linear is used"), 1);
  EXPECT_EQ(log.count("key 'looptype' expects none, loop or pingPong"), 1);
  EXPECT_EQ(log.count("key 'delay' expects a number"), 1);
  seconds(0.5);
  EXPECT_FLOAT_EQ(box.node().localScale().x, 2.0f);  // linear, one second, no delay
  seconds(1);
  EXPECT_FALSE(Tween::isActive(id));

  // Without a target there is nothing to fall back on, so here the whole call is refused.
  EXPECT_EQ(Tween::moveTo(box, {{"time", 1}}), 0u);
  EXPECT_EQ(log.count("tween moveTo on 'Parent/Box': needs 'position' or 'x', 'y', 'z'; no tween is started"), 1);
}

TEST_F(TweenTest, TweensRunInScaledTimeAndOnlyWhileTheirObjectIsActive) {
  Tween::scaleTo(box, {{"scale", glm::vec3(3)}, {"time", 1}});
  // The engine still steps its frames, but each adds no scaled time, so the scale does not move.
  Time::setTimeScale(0);
  seconds(1);
  EXPECT_FLOAT_EQ(box.node().localScale().x, 1.0f);
  Time::setTimeScale(0.5);
  // One second at half speed is half a second of tween time, hence the middle value 2.
  seconds(1);
  EXPECT_FLOAT_EQ(box.node().localScale().x, 2.0f);
  Time::setTimeScale(1);
  // The box itself is not switched off; an inactive parent is enough to hold its tween, which
  // later finishes the remaining half second.
  parent.setActive(false);
  seconds(1);
  EXPECT_FLOAT_EQ(box.node().localScale().x, 2.0f);
  parent.setActive(true);
  seconds(0.5);
  EXPECT_FLOAT_EQ(box.node().localScale().x, 3.0f);
}

TEST_F(TweenTest, ADelayedTweenStartsFromTheValueAtTheEndOfItsDelay) {
  int completions = 0;
  Tween::scaleTo(box, {{"scale", glm::vec3(4)}, {"time", 1}, {"delay", 0.5}, {"oncomplete", [&] { ++completions; }}});
  seconds(0.25);
  box.node().setLocalScale(glm::vec3(2));
  seconds(0.25);  // the delay ends: the tween starts from 2
  seconds(0.5);
  // Halfway from 2 to 4. A start value taken when the tween was created would give 2.5, halfway
  // from 1 to 4.
  EXPECT_FLOAT_EQ(box.node().localScale().x, 3.0f);
  EXPECT_EQ(completions, 0);
  // Runs half a second past the end, which would reveal a callback fired more than once.
  seconds(1);
  EXPECT_FLOAT_EQ(box.node().localScale().x, 4.0f);
  EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, ATweenEndsWithItsObject) {
  TweenId id = Tween::scaleTo(box, {{"scale", glm::vec3(3)}, {"time", 1}});
  GameObject::destroy(box);
  seconds(0.5);
  // Asked by id, because the box must not be touched once it has been destroyed.
  EXPECT_FALSE(Tween::isActive(id));
  EXPECT_EQ(log.errorCount(), 0);
}

TEST(EaseCurves, StartAtZeroEndAtOneAndHaveTheirShape) {
  const EnumInfo* names = findEnumInfo(typeid(EaseType));
  ASSERT_NE(names, nullptr);
  // Walks the enum's registered members, so a curve added there is checked without changing this
  // test. Punch is the exception at the end: it swings around the start and comes back to 0.
  for (const auto& [name, value] : names->members) {
    SCOPED_TRACE(name);
    EaseType type = static_cast<EaseType>(value);
    EXPECT_EQ(easeTypeNamed(name), type);
    EXPECT_FLOAT_EQ(ease(type, 0), 0.0f);
    EXPECT_FLOAT_EQ(ease(type, 1), type == EaseType::Punch ? 0.0f : 1.0f);
  }
  EXPECT_EQ(names->valueOf("easeInOutSine"), static_cast<int>(EaseType::EaseInOutSine));
  EXPECT_EQ(easeTypeNamed("EASEOUTBOUNCE"), EaseType::EaseOutBounce);
  EXPECT_EQ(easeTypeNamed("wobble"), std::nullopt);

  struct Shape {
    EaseType type;
    float t, value, tolerance;
  };
  // Values follow from the formulas at t = 0.5: 0.5 squared is 0.25, cubed 0.125, and easeOutQuad
  // is 1 - 0.25 = 0.75. The bounce sits near the bottom of its second arc: 7.5625 * (0.5 - 1.5 /
  // 2.75)^2 + 0.75 = 0.765625. It takes more float steps, so its tolerance is wider.
  const Shape shapes[] = {
      {EaseType::Linear, 0.3f, 0.3f, 1e-6f},       {EaseType::EaseInQuad, 0.5f, 0.25f, 1e-6f},
      {EaseType::EaseOutQuad, 0.5f, 0.75f, 1e-6f}, {EaseType::EaseInOutCubic, 0.5f, 0.5f, 1e-6f},
      {EaseType::EaseInCubic, 0.5f, 0.125f, 1e-6f}, {EaseType::EaseInOutSine, 0.5f, 0.5f, 1e-6f},
      {EaseType::EaseOutBounce, 0.5f, 0.765625f, 1e-5f},
  };
  for (const Shape& s : shapes) EXPECT_NEAR(ease(s.type, s.t), s.value, s.tolerance) << easeTypeName(s.type);
  EXPECT_LT(ease(EaseType::EaseInBack, 0.2f), 0.0f);      // pulls back first
  EXPECT_GT(ease(EaseType::EaseOutElastic, 0.2f), 1.0f);  // overshoots
  EXPECT_GT(std::abs(ease(EaseType::Punch, 0.1f)), 0.1f); // shakes in between
}

}  // namespace
}  // namespace tp::test
