// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/input/pointer_event.h"
#include "platform/physics/shape_colliders.h"
#include "platform/render/camera.h"

namespace tp {
namespace {

/// Records pointer callbacks as "Name.down" etc.
class PointerProbe : public Component {
 public:
  // One list serves both kinds of probe, so calls made to different objects keep their order.
  // Being static it outlives a test, which is why the fixture clears it.
  static std::vector<std::string>& journal() {
    static std::vector<std::string> lines;
    return lines;
  }
  PointerEvent last;
  void onPointerDown(const PointerEvent& e) override { note("down", e); }
  void onPointerDrag(const PointerEvent& e) override { note("drag", e); }
  // Whether the release came over the pressed object goes into the line itself, so a test can tell
  // the two endings apart by comparing text.
  void onPointerUp(const PointerEvent& e) override { note(e.overTarget ? "up over" : "up away", e); }

 private:
  void note(const char* what, const PointerEvent& e) {
    last = e;
    journal().push_back(gameObject().name() + "." + what);
  }
};

/// Records hover callbacks in the same journal: "Name.enter", ".over", ".exit".
class HoverProbe : public Component {
 public:
  void onPointerEnter(const PointerEvent&) override { note("enter"); }
  void onPointerOver(const PointerEvent&) override { note("over"); }
  void onPointerExit(const PointerEvent&) override { note("exit"); }

 private:
  void note(const char* what) { PointerProbe::journal().push_back(gameObject().name() + "." + what); }
};

/// Follows the pointer at its press depth, keeping the press-time offset.
class DragFollower : public Component {
 public:
  glm::vec3 offset{0.0f};
  void onPointerDown(const PointerEvent& e) override {
    // In x and y the offset runs from the pointer to the object; in z it is the object's whole
    // depth, because the pointer gets a z of 0. An object at (640, 360, 10) pressed at (645, 357)
    // gives (-5, 3, 10). Adding that to a later pointer position yields a screen point at the
    // depth of the press.
    offset = Camera::main()->worldToScreenPoint(node().position()) - glm::vec3(e.position, 0.0f);
  }
  void onPointerDrag(const PointerEvent& e) override {
    node().setPosition(Camera::main()->screenToWorldPoint(glm::vec3(e.position, 0.0f) + offset));
  }
};

using Lines = std::vector<std::string>;

/// A main camera at the origin looking along +z, a tool box 10 m ahead
/// (at the screen centre) and a wall behind it.
class Picking : public ::testing::Test {
 protected:
  // Has to stay first: members are built in the order they are declared, and the objects below are
  // created in the scene of this engine.
  Engine engine;
  GameObject& camera = GameObject::create("Camera");
  GameObject& tool = GameObject::create("Tool");
  GameObject& wall = GameObject::create("Wall");

  void SetUp() override {
    PointerProbe::journal().clear();
    camera.setTag("MainCamera");
    camera.addComponent<Camera>();
    tool.node().setPosition({0, 0, 10});
    tool.addComponent<BoxCollider>();
    tool.addComponent<PointerProbe>();
    wall.node().setPosition({0, 0, 30});
    // At a distance of 30 a 60 degree view is about 34.6 high and 61.6 wide, so this wall covers
    // the whole screen. A pointer that misses the tool therefore hits the wall, until a test
    // deactivates it.
    wall.addComponent<BoxCollider>().size = {100, 100, 1};
    wall.addComponent<PointerProbe>();
    // Runs one step before any input, so the new objects have been through a frame when the test
    // starts.
    frame();
  }
  // The handler is set through a free function and is not part of the fixture. Without this, one
  // left by a test would go on filtering presses in the next.
  void TearDown() override { setUiPointerHandler({}); }
  Lines frame() {
    // Clearing first means that the returned copy holds the calls of this one frame.
    PointerProbe::journal().clear();
    engine.step(1.0 / 60);
    return PointerProbe::journal();
  }
};

TEST_F(Picking, PressDragAndReleaseGoToThePressedCollider) {
  Input::setPointer({640, 360});
  Input::pressPointer();
  EXPECT_EQ(frame(), Lines{"Tool.down"});
  Input::setPointer({650, 360});
  EXPECT_EQ(frame(), Lines{"Tool.drag"});
  // No new position was fed for this frame: a drag is reported on each frame of the hold, not just
  // when the pointer moves.
  EXPECT_EQ(frame(), Lines{"Tool.drag"});
  Input::releasePointer();
  EXPECT_EQ(frame(), Lines{"Tool.up over"});
  EXPECT_EQ(frame(), Lines{});
}

TEST_F(Picking, ReleaseAwayFromThePressedObjectStillReachesIt) {
  Input::setPointer({640, 360});
  Input::pressPointer();
  frame();
  Input::setPointer({100, 100});  // over the wall now
  EXPECT_EQ(frame(), Lines{"Tool.drag"});
  Input::releasePointer();
  // The press decides who receives the rest of the gesture. The wall is under the pointer by now
  // but hears nothing, and the tool is told that the release was away from it.
  EXPECT_EQ(frame(), Lines{"Tool.up away"});
}

TEST_F(Picking, PressOverNothingOrWithoutMainCameraPressesNothing) {
  // With the wall gone there is no collider at (100, 100), so this press has nothing to hit.
  wall.setActive(false);
  Input::setPointer({100, 100});
  Input::pressPointer();
  EXPECT_EQ(frame(), Lines{});
  Input::setPointer({640, 360});
  EXPECT_EQ(frame(), Lines{});  // moving onto the tool while held is no press
  Input::releasePointer();
  frame();
  // The pointer is still over the tool, but without the tag Camera::main() is null and there is no
  // view to pick through.
  camera.setTag("Untagged");
  Input::pressPointer();
  EXPECT_EQ(frame(), Lines{});
}

TEST_F(Picking, UiTakingThePressKeepsItFromColliders) {
  std::vector<PointerFrame> seen;
  setUiPointerHandler([&](const PointerFrame& p) {
    seen.push_back(p);
    // Returning true takes the press. The pointer at x = 640 is left of 700, so the tool gets no
    // down, although the handler itself sees the frame with pressed set.
    return p.position.x < 700;  // a panel over the left of the screen
  });
  Input::setPointer({640, 360});
  Input::pressPointer();
  EXPECT_EQ(frame(), Lines{});
  ASSERT_FALSE(seen.empty());
  EXPECT_TRUE(seen.back().pressed);
  Input::releasePointer();
  frame();
  // The same press in the same place now reaches the tool, which shows that the handler's answer
  // alone had held it back.
  setUiPointerHandler([](const PointerFrame&) { return false; });
  Input::pressPointer();
  EXPECT_EQ(frame(), Lines{"Tool.down"});
  // Once pressed, the drag goes on even where the UI would take the pointer.
  setUiPointerHandler([](const PointerFrame&) { return true; });
  EXPECT_EQ(frame(), Lines{"Tool.drag"});
}

TEST_F(Picking, ThrowingUiHandlerIsLoggedAndPickingGoesOn) {
  ScopedLogCapture log;
  setUiPointerHandler([](const PointerFrame&) -> bool { throw std::runtime_error("ui broke"); });
  Input::setPointer({640, 360});
  Input::pressPointer();
  // A handler that throws counts as one that did not take the press, so the colliders still get
  // it.
  EXPECT_EQ(frame(), Lines{"Tool.down"});
  EXPECT_TRUE(log.contains("ui broke"));
}

TEST_F(Picking, DraggedToolFollowsTheFingerAtItsPressDepth) {
  tool.addComponent<DragFollower>();
  tool.node().setPosition({1, 0.5f, 10});
  const glm::vec3 start = Camera::main()->worldToScreenPoint(tool.node().position());
  // Grabbing off the centre shows that the tool does not jump to the finger. Without the stored
  // offset its centre would end at start + (105, 37) instead of start + (100, 40).
  const glm::vec2 grab(start.x + 5, start.y - 3);  // a little off the centre of the tool
  Input::setPointer(grab);
  Input::pressPointer();
  frame();
  Input::setPointer(grab + glm::vec2(100, 40));
  frame();
  const glm::vec3 now = Camera::main()->worldToScreenPoint(tool.node().position());
  EXPECT_NEAR(now.x, start.x + 100, 1e-2f);
  EXPECT_NEAR(now.y, start.y + 40, 1e-2f);
  EXPECT_NEAR(now.z, start.z, 1e-3f);  // same depth in front of the camera
}

// --- Hover -------------------------------------------------------------------

TEST_F(Picking, HoverEntersOnceIsOverEveryFrameAndExitsWhenThePointerMovesOff) {
  tool.addComponent<HoverProbe>();
  wall.addComponent<HoverProbe>();
  Input::setPointer({640, 360});
  // The wall is under the pointer as well, but only the nearest collider is hovered. The first
  // over comes in the same frame as the enter.
  EXPECT_EQ(frame(), (Lines{"Tool.enter", "Tool.over"}));
  EXPECT_EQ(frame(), Lines{"Tool.over"});
  Input::setPointer({100, 100});
  // The old object hears its exit before the new one hears its enter, so at no moment are two
  // objects hovered.
  EXPECT_EQ(frame(), (Lines{"Tool.exit", "Wall.enter", "Wall.over"}));
  wall.setActive(false);
  EXPECT_EQ(frame(), Lines{}) << "an object that went inactive hears nothing";
}

TEST_F(Picking, APointerNeverPlacedHoversNothingUntilItIsPlaced) {
  tool.addComponent<HoverProbe>();
  wall.addComponent<HoverProbe>();  // the wall fills the screen, the origin too
  Input::state();                   // the input step runs from now on, as in a game that reads input
  EXPECT_EQ(frame(), Lines{});
  EXPECT_EQ(frame(), Lines{});
  Input::setPointer({640, 360});
  EXPECT_EQ(frame(), (Lines{"Tool.enter", "Tool.over"}));
  Input::setPointer({0, 0});
  EXPECT_EQ(frame(), (Lines{"Tool.exit", "Wall.enter", "Wall.over"})) << "placed at the origin, it hovers there";
}

TEST_F(Picking, AFingerHoversOnlyWhileItTouchesTheScreen) {
  tool.addComponent<HoverProbe>();
  Input::touchDown(7, {640, 360});
  // Within a frame the press callbacks run before the hover ones; the lift below keeps the same
  // order, with up before exit.
  EXPECT_EQ(frame(), (Lines{"Tool.down", "Tool.enter", "Tool.over"}));
  Input::touchUp(7, {640, 360});
  EXPECT_EQ(frame(), (Lines{"Tool.up over", "Tool.exit"}));
  EXPECT_EQ(frame(), Lines{}) << "the pointer rests where the finger left, hovering nothing";
  Input::setPointer({641, 360});  // a mouse moves again
  EXPECT_EQ(frame(), (Lines{"Tool.enter", "Tool.over"}));
}

// --- Holds that cannot trap a drag ---------------------------------------------

TEST_F(Picking, AMouseDragThatLeavesTheScreenEndsAsARelease) {
  // One point beyond each edge of the 1280 x 720 screen: left, top, right and bottom.
  for (glm::vec2 out : {glm::vec2(-5, 300), glm::vec2(600, 900), glm::vec2(1300, 10), glm::vec2(20, -1)}) {
    Input::setPointer({640, 360});
    Input::pressPointer();
    EXPECT_EQ(frame(), Lines{"Tool.down"});
    Input::setPointer(out);
    EXPECT_EQ(frame(), Lines{"Tool.up away"}) << out.x << ", " << out.y;
    EXPECT_FALSE(Input::getMouseButton(0));
    Input::setPointer({640, 360});
    EXPECT_EQ(frame(), Lines{}) << "coming back does not press again";
    // Gives the button its own release, so that the press of the next round starts from an idle
    // pointer.
    Input::releasePointer();
    frame();
  }
}

TEST_F(Picking, ASecondFingerDoesNotTakeOverARunningDrag) {
  Input::touchDown(1, {640, 360});
  EXPECT_EQ(frame(), Lines{"Tool.down"});
  Input::touchDown(2, {100, 100});  // over the wall
  EXPECT_EQ(frame(), Lines{"Tool.drag"});
  // The pointer belongs to finger 1, so neither this move nor the lift reaches an object. If the
  // lift counted, the tool would hear its up here.
  Input::touchMove(2, {120, 100});
  Input::touchUp(2, {120, 100});
  EXPECT_EQ(frame(), Lines{"Tool.drag"}) << "the second finger's lift is not the tool's release";
  Input::touchUp(1, {650, 360});
  EXPECT_EQ(frame(), Lines{"Tool.up over"});
}

TEST_F(Picking, LosingTheWindowEndsEveryHoldAsARelease) {
  Input::touchDown(1, {640, 360});
  Input::touchDown(2, {100, 100});
  frame();
  Input::state().releaseAll();
  // Both touches end, but only finger 1 was the pointer, so a single up is sent.
  EXPECT_EQ(frame(), Lines{"Tool.up over"});
  // An ended touch is still listed in the frame that reports its end, so the count reaches 0 one
  // frame later.
  frame();
  EXPECT_EQ(Input::touchCount(), 0) << "both fingers ended";
}

}  // namespace
}  // namespace tp
