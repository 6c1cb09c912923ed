// SPDX-License-Identifier: MIT
// Fingers kept apart, the on-screen stick and the drags that turn the view.
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/input/virtual_joystick.h"
#include "platform/reflect/scene_loader.h"
#include "platform/render/camera.h"
#include "platform/ui/rect_transform.h"
#include "support/strict_loads.h"

namespace tp {
namespace {

// Checks the list of touches, the on-screen stick and the drags that turn the view. The Fingers
// tests feed an InputState directly and read its touches after each beginFrame. The stick tests
// load a small canvas scene into an Engine, feed touches or the mouse through Input, step the
// engine, and then read the axes and the knob. The stick's axes lag a step behind the finger while
// look values do not, so the number of frames run before a check matters.
constexpr double kFrame = 1.0 / 60;
using Phase = Touch::Phase;

TEST(Fingers, EachFingerGoesThroughItsPhasesUnderItsOwnId) {
  InputState s;
  s.touchDown(7, {100, 100});
  s.beginFrame(kFrame);
  s.touchDown(9, {500, 300});
  s.touchMove(7, {110, 95});
  s.beginFrame(kFrame);
  ASSERT_EQ(s.touches().size(), 2u);
  EXPECT_EQ(s.touches()[0].fingerId, 7);
  EXPECT_EQ(s.touches()[0].phase, Phase::Moved);
  EXPECT_EQ(s.touches()[0].deltaPosition, glm::vec2(10, -5));
  EXPECT_EQ(s.touches()[1].fingerId, 9);
  EXPECT_EQ(s.touches()[1].phase, Phase::Began);
  // Finger 7 came first and holds pointer 0, so finger 9 gets the first of the ids kept for
  // further fingers.
  EXPECT_EQ(s.touches()[1].pointerId, InputState::kFirstFingerPointer);
  s.touchUp(7, {110, 95});
  s.beginFrame(kFrame);
  EXPECT_EQ(s.touches()[0].phase, Phase::Ended);
  EXPECT_EQ(s.touches()[1].phase, Phase::Stationary);
  // A touch stays in the list for the frame that reports Ended and is dropped by the next one,
  // which moves finger 9 to index 0.
  s.beginFrame(kFrame);
  ASSERT_EQ(s.touches().size(), 1u);
  EXPECT_EQ(s.touches()[0].fingerId, 9);
}

TEST(Fingers, ATapBetweenTwoFramesBeginsThenEnds) {
  InputState s;
  s.touchDown(3, {10, 10});
  s.touchUp(3, {10, 10});
  s.beginFrame(kFrame);
  ASSERT_EQ(s.touches().size(), 1u);
  // A touch has one phase per frame, so a tap that fits between two frames is spread over two:
  // Began now, Ended next. The button has a flag for each edge and can show both at once.
  EXPECT_EQ(s.touches()[0].phase, Phase::Began);
  EXPECT_TRUE(s.buttonDown(0) && s.buttonUp(0)) << "the primary finger taps as the mouse does";
  s.beginFrame(kFrame);
  EXPECT_EQ(s.touches()[0].phase, Phase::Ended);
  s.beginFrame(kFrame);
  EXPECT_TRUE(s.touches().empty());
}

TEST(Fingers, AnIdLiftedAndDownAgainBetweenTwoFramesIsTwoTouches) {
  InputState s;
  s.touchDown(3, {10, 10});
  s.beginFrame(kFrame);
  s.touchUp(3, {10, 10});
  s.touchDown(3, {200, 50});
  s.touchMove(3, {210, 50});
  s.beginFrame(kFrame);
  ASSERT_EQ(s.touches().size(), 2u);
  // The reused id must not merge the two touches. The old one ends where it lifted, at (10, 10),
  // while the new one begins at (210, 50), because a move made before the frame is folded into its
  // Began.
  EXPECT_EQ(s.touches()[0].phase, Phase::Ended);
  EXPECT_EQ(s.touches()[0].position, glm::vec2(10, 10));
  EXPECT_EQ(s.touches()[1].phase, Phase::Began);
  EXPECT_EQ(s.touches()[1].position, glm::vec2(210, 50));
  EXPECT_EQ(s.pointerPosition(), glm::vec2(210, 50)) << "the new touch is the pointer";
}

TEST(Fingers, TheFirstFingerDownIsThePointerUntilItLifts) {
  InputState s;
  s.touchDown(1, {100, 100});
  s.touchDown(2, {600, 100});
  s.beginFrame(kFrame);
  EXPECT_EQ(s.pointerPosition(), glm::vec2(100, 100));
  EXPECT_TRUE(s.button(0));
  s.touchMove(2, {650, 120});
  s.touchUp(1, {120, 100});
  s.beginFrame(kFrame);
  EXPECT_EQ(s.pointerPosition(), glm::vec2(120, 100)) << "the second finger never moves the pointer";
  EXPECT_TRUE(s.buttonUp(0));
  // Finger 2 is still down after finger 1 has lifted, but it is not promoted to pointer: that role
  // waits for a finger that goes down later.
  s.touchMove(2, {700, 120});
  s.touchDown(4, {300, 300});  // no finger is the pointer now: this one becomes it
  s.beginFrame(kFrame);
  EXPECT_EQ(s.pointerPosition(), glm::vec2(300, 300));
  EXPECT_TRUE(s.buttonDown(0));
  EXPECT_EQ(s.touches().back().pointerId, 0);
}

/// A 1280 x 720 screen-space canvas with the stick (ring 200 x 200 centred
/// at (240, 160), knob 80 x 80) and a button centred at (1040, 160).
class StickTest : public ::testing::Test {
 protected:
  StickTest() {
    // The screen has the size of the scaler's reference resolution, so canvas units equal pixels
    // and the tests can use scene numbers as touch positions.
    Camera::setScreenSize({1280, 720});
    engine.replaceActiveScene(SceneLoader::parse(Json::parse(R"({"objects": [
      {"name": "Canvas", "components": [{"type": "Canvas"},
        {"type": "CanvasScaler", "referenceResolution": [1280, 720]}, {"type": "GraphicRaycaster"}], "children": [
        {"name": "Stick", "components": [{"type": "RectTransform", "anchoredPosition": [-400, -200], "sizeDelta": [200, 200]},
          {"type": "Image"}, {"type": "VirtualJoystick", "knob": "knob", "springSeconds": 0.1}], "children": [
          {"id": "knob", "name": "Knob", "components": [{"type": "RectTransform", "sizeDelta": [80, 80]},
            {"type": "Image", "raycastTarget": false}]}]},
        {"name": "Button", "components": [{"type": "RectTransform", "anchoredPosition": [400, -200], "sizeDelta": [100, 100]},
          {"type": "Image"}, {"type": "Button"}]}]}]})"),
                                                 "test", "StickTest"));
    frame();
  }
  // The paths in these helpers follow the names in the scene text above, so renaming an object
  // there means changing them too.
  VirtualJoystick& stick() { return *engine.activeScene().findByPath("Canvas/Stick")->getComponent<VirtualJoystick>(); }
  glm::vec2 knob() { return engine.activeScene().findByPath("Canvas/Stick/Knob")->getComponent<RectTransform>()->anchoredPosition(); }
  // Reads the raw values, so the smoothing of key axes does not blur the expected numbers.
  glm::vec2 axes() { return {Input::getAxisRaw("Horizontal"), Input::getAxisRaw("Vertical")}; }
  glm::vec2 look() { return {Input::getAxisRaw("Mouse X"), Input::getAxisRaw("Mouse Y")}; }
  void frame() { engine.step(kFrame); }

  // The stick's anchored position (-400, -200), counted from the middle of the screen at (640,
  // 360), gives this point.
  static constexpr glm::vec2 kCentre{240, 160};
  test::StrictLoads strict;
  ScopedLogCapture log;
  // Declared last, so the engine is built after the log capture and the strict loads and destroyed
  // before them; both are in place for its whole life.
  Engine engine;
};

struct PathCase {
  const char* name;
  std::vector<glm::vec2> path;  // finger offsets from the ring's centre after the press
  glm::vec2 value;
};

// Adds a path as the test parameter; each path gets a newly built fixture, so no knob position
// carries over.
class StickPaths : public StickTest, public ::testing::WithParamInterface<PathCase> {};

TEST_P(StickPaths, TheKnobFollowsTheFingerInsideTheRingAndItsOffsetIsTheAxis) {
  Input::touchDown(5, kCentre);
  frame();
  for (glm::vec2 p : GetParam().path) {
    Input::touchMove(5, kCentre + p);
    frame();
  }
  frame();  // the axes set in this frame's input step show from the next
  EXPECT_NEAR(axes().x, GetParam().value.x, 1e-4f);
  EXPECT_NEAR(axes().y, GetParam().value.y, 1e-4f);
  // The knob's offset is the axis value times the ring's radius of 100. A finger 300 to the right
  // therefore leaves the knob at 100, on the ring.
  EXPECT_NEAR(knob().x, GetParam().value.x * 100, 1e-3f);
  EXPECT_NEAR(knob().y, GetParam().value.y * 100, 1e-3f);
  EXPECT_EQ(look(), glm::vec2(0)) << "a finger on the stick does not look";
}

// The expected value is the last offset divided by 100, cut to length 1 beyond the ring: (200,
// -200) is 282.8 long and gives (0.70711, -0.70711). OutAndBack ends at (0, -30) and reads -0.3,
// so an earlier trip past the ring leaves no trace.
INSTANTIATE_TEST_SUITE_P(Paths, StickPaths,
                         ::testing::Values(PathCase{"HalfRight", {{20, 0}, {50, 0}}, {0.5f, 0}},
                                           PathCase{"FullUp", {{0, 40}, {0, 100}}, {0, 1}},
                                           PathCase{"PastTheRing", {{100, 0}, {300, 0}}, {1, 0}},
                                           PathCase{"DiagonalPastTheRing", {{40, -40}, {200, -200}}, {0.70711f, -0.70711f}},
                                           PathCase{"OutAndBack", {{200, 0}, {0, -30}}, {0, -0.3f}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StickTest, LiftingTheFingerClearsTheAxesAndSpringsTheKnobBack) {
  Input::touchDown(5, kCentre);
  frame();
  Input::touchMove(5, kCentre + glm::vec2(80, 0));
  frame();
  Input::touchUp(5, kCentre + glm::vec2(80, 0));
  frame();
  frame();
  EXPECT_EQ(axes(), glm::vec2(0));
  EXPECT_FALSE(stick().held());
  // The spring takes 0.1 s and a frame 1/60 s. After two frames 0.033 s have gone and the knob is
  // still on its way back from 80; the six frames below bring the total to 0.133 s, past the end
  // of the spring.
  EXPECT_GT(std::abs(knob().x), 1) << "the knob springs back, it does not jump";
  for (int i = 0; i < 6; ++i) frame();
  EXPECT_EQ(knob(), glm::vec2(0));
}

TEST_F(StickTest, TwoFingersWalkAndLookAtOnce) {
  Input::touchDown(1, kCentre);           // on the stick
  Input::touchDown(2, {800, 500});        // on the free screen
  frame();
  Input::touchMove(1, kCentre + glm::vec2(0, 60));
  Input::touchMove(2, {830, 490});
  frame();
  // This extra frame lets the stick's 60 / 100 = 0.6 show. Finger 2 rests during it, so the look
  // read further down comes from its next move alone, (850, 500) - (830, 490) = (20, 10).
  frame();
  EXPECT_NEAR(axes().y, 0.6f, 1e-4f);
  Input::touchMove(2, {850, 500});
  frame();
  EXPECT_NEAR(axes().y, 0.6f, 1e-4f) << "walking goes on while the other finger looks";
  EXPECT_NEAR(look().x, 2, 1e-4f);      // 20 pixels at 0.1 per pixel
  EXPECT_NEAR(look().y, 1, 1e-4f);
  frame();
  EXPECT_EQ(look(), glm::vec2(0)) << "a still finger does not look";
}

TEST_F(StickTest, ASecondFingerOnTheRingDoesNotTakeTheStick) {
  Input::touchDown(1, kCentre + glm::vec2(50, 0));
  frame();
  Input::touchDown(2, kCentre + glm::vec2(-50, 0));
  frame();
  Input::touchMove(2, kCentre + glm::vec2(-80, 0));
  frame();
  frame();
  // Finger 1 never moved: the press itself, 50 right of the centre, gives 0.5, because the value
  // is measured from the ring's centre and not from the press point. Had finger 2 taken over, it
  // would read -0.8.
  EXPECT_NEAR(axes().x, 0.5f, 1e-4f);
  EXPECT_EQ(look(), glm::vec2(0)) << "nor does it look: it began on the UI";
}

TEST_F(StickTest, TheMouseStandsInForOneFinger) {
  Input::setPointer(kCentre);
  Input::pressPointer(0);
  frame();
  Input::setPointer(kCentre + glm::vec2(-100, 0));
  frame();
  frame();
  EXPECT_NEAR(axes().x, -1, 1e-4f);
  Input::releasePointer(0);
  frame();
  frame();
  EXPECT_EQ(axes(), glm::vec2(0));
  Input::setPointer({700, 400});
  frame();
  Input::setPointer({730, 400});
  frame();
  EXPECT_EQ(look(), glm::vec2(0)) << "a mouse moving without a press does not look";
  Input::pressPointer(0);
  frame();
  Input::setPointer({760, 410});
  frame();
  // The press and the move are fed in separate frames, so the drag is (760, 410) - (730, 400) =
  // (30, 10), and at 0.1 per pixel it reads (3, 1).
  EXPECT_NEAR(look().x, 3, 1e-4f) << "its drag on the free screen does";
  EXPECT_NEAR(look().y, 1, 1e-4f);
}

TEST_F(StickTest, ADragThatBeganOnAButtonDoesNotLook) {
  Input::touchDown(1, {1040, 160});
  frame();
  // The finger leaves the button for the free screen, but where it began decides whether it may
  // look, not where it is now.
  Input::touchMove(1, {1100, 300});
  frame();
  EXPECT_EQ(look(), glm::vec2(0));
}

}  // namespace
}  // namespace tp
