// SPDX-License-Identifier: MIT
// The order of every callback over whole frames, pinned as exact traces.
#include <gtest/gtest.h>

#include <functional>

#include "frame_probe.h"
#include "platform/core/game_object.h"
#include "platform/input/input.h"
#include "platform/physics/shape_colliders.h"
#include "platform/reflect/scene_loader.h"
#include "platform/render/camera.h"

namespace tp::test {
// Each table row pairs a script, which builds a scene and advances frames, with the exact lines
// expected in the trace that the probes share. The fixture owns the engine and clears the trace on
// construction; the one parameterised test then runs the script on it and compares the lists. The
// number opening a line is the count of frames begun so far, so 0 means before the first frame and
// 1 covers that frame and the time until the next. Registering the probe lets scene JSON name it
// as a component type.
TP_REGISTER_COMPONENT(FrameProbe);

namespace {

using Lines = std::vector<std::string>;
constexpr double kFrame = 1.0 / 60;

// FrameCase takes a FrameOrder& in its script while FrameOrder derives from a template over
// FrameCase, so one of them has to be declared ahead.
class FrameOrder;

struct FrameCase {
  const char* name;
  std::function<void(FrameOrder&)> script;  // builds the scene, acts and runs frames
  Lines expected;
};

// gtest finds this overload by argument-dependent lookup and prints the row's name in a failure
// instead of the struct's bytes.
void PrintTo(const FrameCase& c, std::ostream* os) { *os << c.name; }

// The members are public because the scripts are plain lambdas, not members of the fixture.
class FrameOrder : public ::testing::TestWithParam<FrameCase> {
 public:
  FrameOrder() {
    engine.clock().fixedDeltaTime = kFrame;  // one physics step a frame keeps traces short
    FrameProbe::trace().clear();
  }
  void frames(int n = 1) { engine.runFrames(n, kFrame); }
  GameObject& probe(const std::string& name, bool active = true) {
    GameObject& o = GameObject::create(name);
    // Deactivation comes before the probe is added; in the other order the probe would wake at
    // once and log awake and onEnable.
    if (!active) o.setActive(false);
    o.addComponent<FrameProbe>();
    return o;
  }
  static std::unique_ptr<Scene> scene(const char* objects) {
    // The caller passes just the array, which is wrapped as {"objects": [...]}. The parsed scene
    // is not active until a script hands it to the engine.
    return SceneLoader::parse(Json::parse(std::string(R"({"objects": )") + objects + "}"), "test", "Level");
  }
  Engine engine;
};

TEST_P(FrameOrder, EveryCallbackComesInItsPlaceInTheFrame) {
  GetParam().script(*this);
  EXPECT_EQ(FrameProbe::trace(), GetParam().expected);
}

const FrameCase kCases[] = {
    {"aNewObjectWakesAtOnceAndStartsBeforeItsFirstFixedUpdate",
     [](FrameOrder& f) {
       f.probe("A");
       f.frames(2);
     },
     {"0 A.awake", "0 A.onEnable", "1 A.start", "1 A.fixedUpdate", "1 A.update", "1 A.lateUpdate",
      "2 A.fixedUpdate", "2 A.update", "2 A.lateUpdate"}},
    {"objectsRunInCreationOrderWithinEachCallback",
     [](FrameOrder& f) {
       f.probe("A");
       f.probe("B");
       f.frames(1);
     },
     {"0 A.awake", "0 A.onEnable", "0 B.awake", "0 B.onEnable", "1 A.start", "1 B.start", "1 A.fixedUpdate",
      "1 B.fixedUpdate", "1 A.update", "1 B.update", "1 A.lateUpdate", "1 B.lateUpdate"}},
    {"anInactiveObjectWakesOnlyWhenActivatedAndStartsOnTheNextFrame",
     [](FrameOrder& f) {
       GameObject& a = f.probe("A", false);
       f.frames(1);
       // This runs between frames 1 and 2, so awake and onEnable carry a 1 while start waits for
       // frame 2.
       a.setActive(true);
       f.frames(1);
     },
     {"1 A.awake", "1 A.onEnable", "2 A.start", "2 A.fixedUpdate", "2 A.update", "2 A.lateUpdate"}},
    {"deactivationDisablesAtOnceAndReactivationNeverStartsAgain",
     [](FrameOrder& f) {
       GameObject& a = f.probe("A");
       f.frames(1);
       // Frame 2 leaves no lines while A is inactive. The onEnable after it is still numbered 2,
       // and frame 3 goes straight to fixedUpdate without a second start.
       a.setActive(false);
       f.frames(1);
       a.setActive(true);
       f.frames(1);
     },
     {"0 A.awake", "0 A.onEnable", "1 A.start", "1 A.fixedUpdate", "1 A.update", "1 A.lateUpdate", "1 A.onDisable",
      "2 A.onEnable", "3 A.fixedUpdate", "3 A.update", "3 A.lateUpdate"}},
    {"aDisabledComponentWakesButIsNeitherEnabledNorStartedUntilEnabled",
     [](FrameOrder& f) {
       GameObject& a = GameObject::create("A");
       FrameProbe& p = a.addComponent<FrameProbe>();  // wakes and enables here
       // Disabling before the first frame leaves start pending: frame 1 logs nothing, and start
       // comes in frame 2, after the component is enabled again.
       p.setEnabled(false);
       f.frames(1);
       p.setEnabled(true);
       f.frames(1);
     },
     {"0 A.awake", "0 A.onEnable", "0 A.onDisable", "1 A.onEnable", "2 A.start", "2 A.fixedUpdate", "2 A.update",
      "2 A.lateUpdate"}},
    {"destructionWaitsForTheEndOfTheFrameAndDisablesBeforeDestroying",
     [](FrameOrder& f) {
       GameObject& a = f.probe("A");
       f.frames(1);
       // The request falls between frames, so A still runs all of frame 2 and is disabled and
       // destroyed at its end. The second of the two frames that follow adds no lines.
       GameObject::destroy(a);
       f.frames(2);
     },
     {"0 A.awake", "0 A.onEnable", "1 A.start", "1 A.fixedUpdate", "1 A.update", "1 A.lateUpdate",
      "2 A.fixedUpdate", "2 A.update", "2 A.lateUpdate", "2 A.onDisable", "2 A.onDestroy"}},
    {"aSceneLoadUnloadsTheOldSceneThenWakesTheWholeNewOneBeforeAnyStart",
     [](FrameOrder& f) {
       f.probe("Old");
       GameObject::dontDestroyOnLoad(f.probe("Kept"));
       f.frames(1);
       // The swap takes effect inside this call, so the unload and wake lines still carry a 1.
       // Kept is neither disabled nor started again, and it runs ahead of P and C in frame 2. Q is
       // inactive and leaves no line.
       f.engine.replaceActiveScene(FrameOrder::scene(R"([
         {"name": "P", "components": [{"type": "FrameProbe"}], "children": [
           {"name": "C", "components": [{"type": "FrameProbe"}]}]},
         {"name": "Q", "active": false, "components": [{"type": "FrameProbe"}]}])"));
       f.frames(1);
     },
     {"0 Old.awake", "0 Old.onEnable", "0 Kept.awake", "0 Kept.onEnable", "1 Old.start", "1 Kept.start",
      "1 Old.fixedUpdate", "1 Kept.fixedUpdate", "1 Old.update", "1 Kept.update", "1 Old.lateUpdate",
      "1 Kept.lateUpdate", "1 Old.onDisable", "1 Old.onDestroy", "1 P.awake", "1 P.onEnable", "1 C.awake",
      "1 C.onEnable", "2 P.start", "2 C.start", "2 Kept.fixedUpdate", "2 P.fixedUpdate", "2 C.fixedUpdate",
      "2 Kept.update", "2 P.update", "2 C.update", "2 Kept.lateUpdate", "2 P.lateUpdate", "2 C.lateUpdate"}},
    {"triggerEventsFollowTheFixedUpdatesOfTheirStepAndPrecedeUpdate",
     [](FrameOrder& f) {
       GameObject& zone = GameObject::create("Zone");
       zone.addComponent<BoxCollider>().setIsTrigger(true);
       GameObject& ball = GameObject::create("Ball");
       ball.node().setPosition({-5, 0, 0});
       ball.addComponent<SphereCollider>().radius = 0.25f;
       zone.addComponent<FrameProbe>();
       // The first frame, with the ball still away at x = -5, takes the start callback out of the
       // way, so the compared trace begins at frame 2.
       f.frames(1);
       FrameProbe::trace().clear();
       // One position a frame, with one physics step each, gives one event each: 0 enters the
       // zone, 0.1 stays inside it and 5 leaves it.
       for (float x : {0.0f, 0.1f, 5.0f}) {
         ball.node().setPosition({x, 0, 0});
         f.frames(1);
       }
     },
     {"2 Zone.fixedUpdate", "2 Zone.onTriggerEnter(Ball)", "2 Zone.update", "2 Zone.lateUpdate",
      "3 Zone.fixedUpdate", "3 Zone.onTriggerStay(Ball)", "3 Zone.update", "3 Zone.lateUpdate",
      "4 Zone.fixedUpdate", "4 Zone.onTriggerExit(Ball)", "4 Zone.update", "4 Zone.lateUpdate"}},
    {"pointerEventsComeInTheInputStepBetweenFixedUpdateAndUpdate",
     [](FrameOrder& f) {
       GameObject& camera = GameObject::create("Camera");
       camera.setTag("MainCamera");
       camera.addComponent<Camera>();
       GameObject& tool = GameObject::create("Tool");
       tool.node().setPosition({0, 0, 10});
       tool.addComponent<BoxCollider>();
       tool.addComponent<FrameProbe>();
       f.frames(1);
       FrameProbe::trace().clear();
       // Pointer changes are made between frames and show up in the next one, after fixedUpdate.
       // Press, move and release each get a frame of their own, so each gives a single line.
       Input::setPointer({640, 360});
       Input::pressPointer();
       f.frames(1);
       Input::setPointer({650, 360});
       f.frames(1);
       Input::releasePointer();
       f.frames(1);
     },
     {"2 Tool.fixedUpdate", "2 Tool.onPointerDown", "2 Tool.update", "2 Tool.lateUpdate", "3 Tool.fixedUpdate",
      "3 Tool.onPointerDrag", "3 Tool.update", "3 Tool.lateUpdate", "4 Tool.fixedUpdate", "4 Tool.onPointerUp",
      "4 Tool.update", "4 Tool.lateUpdate"}},
};

// The row name becomes part of the test name, where gtest accepts only letters, digits and
// underscores and needs each name to be unique.
INSTANTIATE_TEST_SUITE_P(Table, FrameOrder, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tp::test
