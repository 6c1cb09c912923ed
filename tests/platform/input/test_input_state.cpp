// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/input/input.h"

namespace tp {
namespace {

// Checks how input fed between frames becomes the state that a frame reads. Presses, keys and
// pointer moves are fed first, beginFrame turns them into per-frame state, and the getters report
// that state until the next beginFrame. The InputState tests drive the object directly with frames
// of 0.1 s, which give the smoothed axes round steps. The InputFacade tests go through the static
// Input functions and engine.step instead.
constexpr double kFrame = 0.1;

TEST(InputState, PressHoldAndReleaseShowOnTheirFrames) {
  InputState s;
  s.pressPointer(0);
  s.beginFrame(kFrame);
  // Down and up each show for one frame, while button() stays true from the press until the
  // release. The four frames below are press, hold, release and idle.
  EXPECT_TRUE(s.buttonDown(0) && s.button(0) && !s.buttonUp(0));
  s.beginFrame(kFrame);
  EXPECT_TRUE(!s.buttonDown(0) && s.button(0) && !s.buttonUp(0));
  s.releasePointer(0);
  s.beginFrame(kFrame);
  EXPECT_TRUE(!s.buttonDown(0) && !s.button(0) && s.buttonUp(0));
  s.beginFrame(kFrame);
  EXPECT_FALSE(s.buttonDown(0) || s.button(0) || s.buttonUp(0));
}

TEST(InputState, PressAndReleaseBetweenTwoFramesAreBothSeen) {
  InputState s;
  s.pressPointer(0);
  s.releasePointer(0);
  s.beginFrame(kFrame);
  EXPECT_TRUE(s.buttonDown(0));
  EXPECT_TRUE(s.buttonUp(0));
  // button() gives the state after the last event, so it is false already. Only the two edge flags
  // keep a quick tap from going unnoticed.
  EXPECT_FALSE(s.button(0));
  EXPECT_TRUE(s.pointerFrame().pressed && s.pointerFrame().released);
}

TEST(InputState, PointerDeltaIsTheMoveSinceTheLastFrame) {
  InputState s;
  s.setPointer({100, 50});
  s.beginFrame(kFrame);
  EXPECT_EQ(s.pointerDelta(), glm::vec2(0));  // no earlier frame to compare with
  s.setPointer({130, 40});
  s.beginFrame(kFrame);
  EXPECT_EQ(s.pointerPosition(), glm::vec2(130, 40));
  EXPECT_EQ(s.pointerDelta(), glm::vec2(30, -10));
  EXPECT_EQ(*s.axisRaw("Mouse X"), 0) << "moving the pointer alone does not look";
  // Look movement takes effect at once, with no beginFrame in between. The axes scale it by 0.1,
  // so (30, -10) reads as (3, -1).
  s.addLook(s.pointerDelta());
  EXPECT_FLOAT_EQ(*s.axisRaw("Mouse X"), 3.0f);
  EXPECT_FLOAT_EQ(*s.axis("Mouse Y"), -1.0f);  // pointer axes are not smoothed
  s.beginFrame(kFrame);
  EXPECT_EQ(s.pointerDelta(), glm::vec2(0));
}

TEST(InputState, APointerHoversOnceItIsPlacedAndNotAfterAFingerLifts) {
  InputState s;
  auto hovers = [&] {
    // Every call of hovers() runs a frame of its own, so two calls in a row check that the answer
    // also holds on the following frame.
    s.beginFrame(kFrame);
    return s.pointerFrame().hovers;
  };
  EXPECT_FALSE(hovers()) << "never placed";
  s.pressPointer(0);
  EXPECT_FALSE(hovers()) << "a press alone places nothing";
  s.releasePointer(0);
  s.setPointer({0, 0});
  EXPECT_TRUE(hovers()) << "placed, even where it rested";
  s.touchDown(1, {50, 50});
  EXPECT_TRUE(hovers());
  s.touchUp(1, {50, 50});
  EXPECT_FALSE(hovers());
  EXPECT_FALSE(hovers());
  s.setPointer({60, 50});  // the mouse moves
  EXPECT_TRUE(hovers());
}

TEST(InputState, KeysAreCaseInsensitive) {
  InputState s;
  s.setKey("Space", true);
  s.beginFrame(kFrame);
  EXPECT_TRUE(s.keyDown("space"));
  EXPECT_TRUE(s.key("SPACE"));
  s.setKey("space", false);
  s.beginFrame(kFrame);
  EXPECT_TRUE(s.keyUp("Space"));
  EXPECT_FALSE(s.key("space"));
  EXPECT_FALSE(s.key("never pressed"));
}

TEST(InputState, KeyAxisRisesAtSensitivitySnapsOnReversalAndFallsAtGravity) {
  InputState s;
  s.setKey("right", true);
  struct Step {
    const char* what;
    float raw, smooth;
  };
  std::vector<Step> seen;
  auto frame = [&](const char* what) {
    s.beginFrame(kFrame);
    seen.push_back({what, *s.axisRaw("Horizontal"), *s.axis("Horizontal")});
  };
  frame("held 0.1 s");
  frame("held 0.2 s");
  s.setKey("right", false);
  s.setKey("a", true);
  frame("reversed");
  s.setKey("a", false);
  frame("released");
  frame("released 0.2 s");
  // The smooth value moves by 0.3 per frame: 0.3, then 0.6. On reversal it drops to 0 first and so
  // reaches -0.3, where a plain slide would only have come down to 0.3. One released frame brings
  // it back to 0, and the last step shows that it stops there.
  const Step expected[] = {{"held 0.1 s", 1, 0.3f}, {"held 0.2 s", 1, 0.6f}, {"reversed", -1, -0.3f},
                           {"released", 0, 0.0f},    {"released 0.2 s", 0, 0}};
  // The loop indexes both lists by the same i, so a difference in length has to end the test here.
  ASSERT_EQ(seen.size(), std::size(expected));
  for (std::size_t i = 0; i < seen.size(); ++i) {
    SCOPED_TRACE(expected[i].what);
    EXPECT_FLOAT_EQ(seen[i].raw, expected[i].raw);
    EXPECT_NEAR(seen[i].smooth, expected[i].smooth, 1e-5f);
  }
}

TEST(InputState, BothKeysOfAnAxisCancel) {
  InputState s;
  s.setKey("up", true);
  s.setKey("s", true);
  s.beginFrame(kFrame);
  // An axis takes more than one key per direction. Here an arrow pushes by +1 and a letter by -1,
  // which add up to 0.
  EXPECT_EQ(*s.axisRaw("Vertical"), 0);
}

TEST(InputState, AnAxisSetUpAgainReadsItsNewKeys) {
  InputState s;
  s.setKey("q", true);
  s.setKey("e", true);
  s.beginFrame(kFrame);
  ASSERT_EQ(*s.axisRaw("Horizontal"), 0);
  // Using the name again replaces the axis: "E" now pushes it up, and "right", which pushed it up
  // before, pulls it down. The e held since before the change counts at once and gives 1; adding
  // right brings the sum to 0.
  s.addAxis({"Horizontal", AxisConfig::Source::Keys, {"E"}, {"right"}, 3, 3, 0.001f, true});
  s.beginFrame(kFrame);
  EXPECT_EQ(*s.axisRaw("Horizontal"), 1);
  s.setKey("right", true);  // a key fed for the first time after the axis was read
  s.beginFrame(kFrame);
  EXPECT_EQ(*s.axisRaw("Horizontal"), 0);
}

TEST(InputState, SetAxisHoldsARawValueUntilCleared) {
  InputState s;
  s.setAxis("Vertical", 0.5f);
  s.beginFrame(kFrame);
  s.beginFrame(kFrame);
  EXPECT_FLOAT_EQ(*s.axisRaw("Vertical"), 0.5f);
  EXPECT_NEAR(*s.axis("Vertical"), 0.5f, 1e-6f);  // 0.3 per frame, capped at the raw value
  s.clearAxis("Vertical");
  s.beginFrame(kFrame);
  // Once cleared, the axis reads its keys again, and none is held.
  EXPECT_EQ(*s.axisRaw("Vertical"), 0);
  s.setAxis("Mouse X", 2);  // overrides the pointer
  s.setPointer({500, 0});
  s.beginFrame(kFrame);
  EXPECT_EQ(*s.axisRaw("Mouse X"), 2);
}

TEST(InputFacade, ReadsTheRunningEngineAndLogsUnknownAxesOnce) {
  Engine engine;
  ScopedLogCapture log;
  Input::setPointer({10, 20});
  Input::pressPointer();
  engine.step(1.0 / 60);
  EXPECT_EQ(Input::mousePosition(), glm::vec3(10, 20, 0));
  EXPECT_TRUE(Input::getMouseButtonDown(0));
  // A pointer press is listed as a touch too, so code that reads touches also works with a mouse.
  EXPECT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::getTouch(0).phase, Touch::Phase::Began);
  EXPECT_EQ(Input::getAxis("Jump"), 0);
  EXPECT_EQ(Input::getAxisRaw("Jump"), 0);
  // An unknown axis reads as 0, and the smoothed and the raw getter share one log line for the
  // name.
  EXPECT_EQ(log.count("'Jump'"), 1);
  engine.step(1.0 / 60);
  EXPECT_FALSE(Input::getMouseButtonDown(0));
  EXPECT_TRUE(Input::getMouseButton(0));
}

TEST(InputFacade, EachEngineReadsItsOwnInput) {
  {
    Engine outer;
    Input::setPointer({10, 20});
    outer.step(1.0 / 60);
    {
      // While it lives, the inner engine is the one Input talks to, and its input starts from
      // zero. When the block ends, Input goes back to the outer engine, whose pointer must still
      // be at (10, 20).
      Engine inner;
      EXPECT_EQ(Input::mousePosition(), glm::vec3(0.0f));
      Input::setPointer({30, 40});
      inner.step(1.0 / 60);
      EXPECT_EQ(Input::mousePosition(), glm::vec3(30, 40, 0));
    }
    EXPECT_EQ(Input::mousePosition(), glm::vec3(10, 20, 0));
  }
  // A new engine can get the address of a destroyed one. If input were matched to its engine by
  // address alone, the old (10, 20) could show up here.
  Engine next;  // likely where the outer one was
  EXPECT_EQ(Input::mousePosition(), glm::vec3(0.0f));
}

}  // namespace
}  // namespace tp
