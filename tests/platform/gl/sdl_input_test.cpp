// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/render/gl/sdl_input.h"

namespace tp {
namespace {

/// Pushes synthetic events through SDL's own queue, as the window would.
class SdlInputTest : public ::testing::Test {
 protected:
  // Starts the event subsystem alone, so these tests need no window and no display. Each test gets
  // its own start and quit, and no queued event passes to the next one.
  void SetUp() override { ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError(); }
  void TearDown() override { SDL_Quit(); }

  void key(SDL_Scancode code, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = code;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    push(e);
  }
  // The position is in window coordinates with y counted from the top, as SDL reports it.
  void button(Uint8 which, bool down, int x, int y) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = which;
    e.button.x = x;
    e.button.y = y;
    push(e);
  }
  // SDL carries the position and the movement separately, and so does this helper: nothing derives
  // one from the other, so a test passes both.
  void motion(int x, int y, int dx, int dy) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.xrel = dx;
    e.motion.yrel = dy;
    push(e);
  }
  // Positions and movements are fractions of the window, from 0 to 1, not pixels.
  void finger(Uint32 type, SDL_FingerID id, float x, float y, float dx = 0, float dy = 0) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    e.tfinger.dx = dx;
    e.tfinger.dy = dy;
    push(e);
  }
  // Raw SDL range, -32768 to 32767; on a vertical axis positive means down.
  void stick(SDL_GameControllerAxis axis, Sint16 value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = static_cast<Uint8>(axis);
    e.caxis.value = value;
    push(e);
  }
  // SDL_PushEvent returns 1 when the event was queued, 0 when a filter dropped it and a negative
  // value on error, so just 1 will do.
  void push(SDL_Event& e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
  /// Starts a frame and feeds it every queued event.
  void frame() {
    // Comes before the events, so that presses and movements of the previous frame are gone while
    // those of this frame are kept.
    input.beginFrame();
    SDL_Event e;
    // Empties the queue in the order of the pushes. Several pushes before one call of frame
    // therefore count as the same frame.
    while (SDL_PollEvent(&e)) {
      input.handle(e);
      SdlInput::feedKey(e);
    }
  }
  /// A window frame followed by an engine frame that reads what was fed.
  void engineFrame(glm::ivec2 drawable) {
    frame();
    // The order matters: SDL events go into SdlInput, from there into the engine's Input, and the
    // step then makes them current. The checks on Input read the result after the step.
    input.feedEngine(drawable);
    engine.step(1.0 / 60);
  }

  SdlInput input;
  Engine engine;
};

// The keys held together in one frame and the axis values they must give.
struct KeyCase {
  std::vector<SDL_Scancode> held;
  float horizontal, vertical;
};

// The fixture already derives from Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class KeyAxes : public SdlInputTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyAxes, HeldKeysGiveRawAxisValues) {
  for (SDL_Scancode k : GetParam().held) key(k, true);
  frame();
  EXPECT_EQ(input.horizontal(), GetParam().horizontal);
  EXPECT_EQ(input.vertical(), GetParam().vertical);
}

// Opposite keys cancel to 0. Two keys on different axes give a full 1 on each, so a diagonal is
// not shortened to length 1.
INSTANTIATE_TEST_SUITE_P(Cases, KeyAxes,
                         ::testing::Values(KeyCase{{}, 0, 0}, KeyCase{{SDL_SCANCODE_D}, 1, 0},
                                           KeyCase{{SDL_SCANCODE_LEFT}, -1, 0}, KeyCase{{SDL_SCANCODE_W}, 0, 1},
                                           KeyCase{{SDL_SCANCODE_DOWN}, 0, -1},
                                           KeyCase{{SDL_SCANCODE_A, SDL_SCANCODE_D}, 0, 0},
                                           KeyCase{{SDL_SCANCODE_UP, SDL_SCANCODE_RIGHT}, 1, 1}));

TEST_F(SdlInputTest, ReleasingAKeyReturnsItsAxisToZero) {
  // Press and release fall in separate frames, so the release has to clear a state kept from the
  // frame before.
  key(SDL_SCANCODE_D, true);
  frame();
  key(SDL_SCANCODE_D, false);
  frame();
  EXPECT_EQ(input.horizontal(), 0);
}

TEST_F(SdlInputTest, TheGamepadStickDrivesTheAxesWhenNoKeyIsHeld) {
  stick(SDL_CONTROLLER_AXIS_LEFTX, 32767);
  // SDL counts down as positive and the axis counts up as positive, so full deflection arrives as
  // -1.
  stick(SDL_CONTROLLER_AXIS_LEFTY, 32767);  // pushed down
  frame();
  EXPECT_FLOAT_EQ(input.horizontal(), 1);
  EXPECT_FLOAT_EQ(input.vertical(), -1);
  // 3000 of 32767 is about 0.09 and must read as exactly 0. The vertical stick is still fully down
  // from before and would give -1, so the 1 below shows that the key wins.
  stick(SDL_CONTROLLER_AXIS_LEFTX, 3000);  // inside the dead zone
  key(SDL_SCANCODE_W, true);
  frame();
  EXPECT_EQ(input.horizontal(), 0);
  EXPECT_EQ(input.vertical(), 1) << "keys win over the stick";
}

TEST_F(SdlInputTest, TheLeftButtonIsThePointerWithPressAndReleaseForOneFrame) {
  // The scale multiplies window coordinates: 100, 50 becomes 200, 100, and the later motion to
  // 110, 60 becomes 220, 120.
  input.setScale({2, 2}, {800, 600});  // a high-DPI window: positions in drawable pixels
  button(SDL_BUTTON_LEFT, true, 100, 50);
  frame();
  EXPECT_TRUE(input.pointerPressed());
  EXPECT_TRUE(input.pointerHeld());
  EXPECT_EQ(input.pointer(), glm::vec2(200, 100));
  motion(110, 60, 10, 10);
  frame();
  EXPECT_FALSE(input.pointerPressed());
  EXPECT_EQ(input.pointer(), glm::vec2(220, 120));
  EXPECT_EQ(input.look(), glm::vec2(0, 0)) << "a left drag does not look around";
  button(SDL_BUTTON_LEFT, false, 110, 60);
  frame();
  EXPECT_TRUE(input.pointerReleased());
  EXPECT_FALSE(input.pointerHeld());
}

TEST_F(SdlInputTest, ARightButtonDragGivesMouseXAndMouseYWithUpPositive) {
  button(SDL_BUTTON_RIGHT, true, 10, 10);
  // Two motions in one frame add up: 5 + 3 = 8 across, and -3 - 1 = -4 down the window, which
  // turns into 4 upwards.
  motion(15, 7, 5, -3);
  motion(18, 6, 3, -1);
  frame();
  EXPECT_EQ(input.look(), glm::vec2(8, 4));
  EXPECT_FALSE(input.pointerHeld());
  frame();
  EXPECT_EQ(input.look(), glm::vec2(0, 0)) << "deltas last one frame";
  // The release is queued ahead of the motion, so the motion no longer belongs to a drag although
  // both arrive in the same frame.
  button(SDL_BUTTON_RIGHT, false, 18, 6);
  motion(30, 30, 12, 24);
  frame();
  EXPECT_EQ(input.look(), glm::vec2(0, 0));
}

TEST_F(SdlInputTest, FingersReachTheEngineApartAndTheFirstIsThePointer) {
  input.setScale({1, 1}, {1000, 500});
  // Half of 1000 x 500 is 500, 250. The engine counts y from the bottom, and 500 - 250 is 250
  // again.
  finger(SDL_FINGERDOWN, 11, 0.5f, 0.5f);
  engineFrame({1000, 500});
  EXPECT_TRUE(Input::getMouseButtonDown(0));
  EXPECT_EQ(Input::mousePosition(), glm::vec3(500, 250, 0));
  finger(SDL_FINGERDOWN, 12, 0.8f, 0.5f);
  engineFrame({1000, 500});
  // The new place is 820 across and 240 from the top, which is 500 - 240 = 260 in the engine. The
  // movement is 20 pixels right and 10 up, and reaches the mouse axes as 2 and 1, a tenth of the
  // pixels.
  finger(SDL_FINGERMOTION, 12, 0.82f, 0.48f, 0.02f, -0.02f);
  engineFrame({1000, 500});
  // Fatal, because the next lines ask for the touch at index 1.
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::getTouch(0).fingerId, 11);
  EXPECT_EQ(Input::getTouch(1).fingerId, 12);
  EXPECT_EQ(Input::getTouch(1).position, glm::vec2(820, 260)) << "up is positive in the engine";
  EXPECT_NEAR(Input::getAxisRaw("Mouse X"), 2, 1e-3) << "the second finger drags on the free screen";
  EXPECT_NEAR(Input::getAxisRaw("Mouse Y"), 1, 1e-3);
  EXPECT_EQ(Input::mousePosition(), glm::vec3(500, 250, 0)) << "the second finger does not move the pointer";
  EXPECT_EQ(input.fingerCount(), 2);
  // Lifted at a new place without a motion event before it, so the release itself must move the
  // pointer to 0.6 * 1000 = 600.
  finger(SDL_FINGERUP, 11, 0.6f, 0.5f);
  engineFrame({1000, 500});
  EXPECT_TRUE(Input::getMouseButtonUp(0));
  EXPECT_EQ(Input::mousePosition(), glm::vec3(600, 250, 0));
}

TEST_F(SdlInputTest, AStickAtRestLeavesAnAxisThatSomethingElseHolds) {
  // Written straight into Input, past SdlInput. The first frame must leave it alone because no
  // stick has moved.
  Input::setAxis("Horizontal", 0.4f);  // an on-screen stick
  engineFrame({640, 480});
  EXPECT_FLOAT_EQ(Input::getAxisRaw("Horizontal"), 0.4f);
  stick(SDL_CONTROLLER_AXIS_LEFTX, 32767);
  engineFrame({640, 480});
  EXPECT_FLOAT_EQ(Input::getAxisRaw("Horizontal"), 1);
  // A return to rest is a change and has to be written once: the axis must become 0, not keep the
  // stick's last 1 and not fall back to 0.4.
  stick(SDL_CONTROLLER_AXIS_LEFTX, 0);
  engineFrame({640, 480});
  EXPECT_FLOAT_EQ(Input::getAxisRaw("Horizontal"), 0) << "the stick's return to rest clears its value";
}

TEST_F(SdlInputTest, EscapeIsBackF11TogglesFullscreenAndFocusIsTracked) {
  key(SDL_SCANCODE_ESCAPE, true);
  key(SDL_SCANCODE_F11, true);
  // Built by hand, since the helpers above cover keys, pointer, fingers and stick but not window
  // events.
  SDL_Event focus{};
  focus.type = SDL_WINDOWEVENT;
  focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  push(focus);
  frame();
  EXPECT_TRUE(input.backPressed());
  EXPECT_TRUE(input.fullscreenToggled());
  EXPECT_FALSE(input.focused());
  frame();
  EXPECT_FALSE(input.backPressed()) << "a press lasts one frame";
}

TEST_F(SdlInputTest, KeysStickAndPointerReachTheEngineInput) {
  input.setScale({1, 1}, {640, 480});
  key(SDL_SCANCODE_D, true);
  stick(SDL_CONTROLLER_AXIS_LEFTY, -32767);  // pushed up
  button(SDL_BUTTON_LEFT, true, 100, 80);
  engineFrame({640, 480});
  EXPECT_EQ(Input::getAxisRaw("Horizontal"), 1);
  EXPECT_FLOAT_EQ(Input::getAxisRaw("Vertical"), 1);
  EXPECT_TRUE(Input::getMouseButtonDown(0));
  // 80 from the top of a window 480 high is 400 from the bottom.
  EXPECT_EQ(Input::mousePosition(), glm::vec3(100, 400, 0)) << "the engine's pointer counts from the bottom";

  key(SDL_SCANCODE_D, false);
  key(SDL_SCANCODE_ESCAPE, true);
  button(SDL_BUTTON_LEFT, false, 100, 80);
  button(SDL_BUTTON_RIGHT, true, 100, 80);
  // The right button goes down earlier in this frame, so the motion counts as a drag: 20 and -10
  // pixels become 2 and 1, scaled by a tenth and with y turned upwards.
  motion(120, 70, 20, -10);
  engineFrame({640, 480});
  EXPECT_EQ(Input::getAxisRaw("Horizontal"), 0);
  EXPECT_TRUE(Input::getKeyDown("escape"));
  EXPECT_TRUE(Input::getMouseButtonUp(0));
  EXPECT_FLOAT_EQ(Input::getAxisRaw("Mouse X"), 2);
  EXPECT_FLOAT_EQ(Input::getAxisRaw("Mouse Y"), 1);

  // The right button is still held, but without a new motion the axes have to drop back to 0.
  engineFrame({640, 480});
  EXPECT_FLOAT_EQ(Input::getAxisRaw("Mouse X"), 0) << "no drag, no look";
}

}  // namespace
}  // namespace tp
