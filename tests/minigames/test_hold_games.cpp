// SPDX-License-Identifier: MIT
// Hold-button and swap tasks: brushingTeeth, machineMove, DragDrop,
// CustomerController, and destroyWorm's hover log.
#include <string>

#include "minigame_fixture.h"
#include "minigames/brushing_teeth.h"
#include "minigames/customer_controller.h"
#include "minigames/machine_move.h"
#include "platform/anim/animator.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/slider.h"
#include "platform/ui/ui_events.h"
#include "presentation/change_material.h"

namespace minigametest {
namespace {

// Exercises tasks that run while a button is held, along with a slider that frees a body,
// customers that swap forms and an object that logs under the pointer. Each test builds its scene
// from JSON text, loads it and then steps frames or seconds. The two hold games share a scene
// builder: pressing starts a bar, reaching a mark shows one object, and a second object follows
// after a wait. Tests read those two objects to tell when each list ran. The point here is the
// centre of the hold button in that scene.
constexpr glm::vec2 kButton{640, 100};

/// A hold button at the bottom centre whose pointer down and up call
/// `component`.`down`/`up` (with `arg`), a hidden slider "Canvas/Bar"
/// and `extra` objects.
std::string holdScene(const std::string& component, const std::string& down, const std::string& up,
                      const std::string& arg, const std::string& extra) {
  // With no argument the key is left out altogether. "Brush" adds an "arg" entry to both the down
  // and the up call.
  const std::string a = arg.empty() ? "" : R"(, "arg": ")" + arg + R"(")";
  // Both calls address the id "task", so the text in `extra` has to define an object with that id.
  return R"([
    {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "GraphicRaycaster"}], "children": [
      {"id": "bar", "name": "Bar", "active": false, "components": [
        {"type": "RectTransform", "sizeDelta": [300, 30]}, {"type": "Slider"}]},
      {"name": "Hold", "components": [
        {"type": "RectTransform", "anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "sizeDelta": [160, 80], "anchoredPosition": [0, 100]},
        {"type": "Image"},
        {"type": "EventTrigger",
         "onPointerDown": [{"target": "task", "component": ")" + component + R"(", "op": ")" + down + R"(")" + a + R"(}],
         "onPointerUp": [{"target": "task", "component": ")" + component + R"(", "op": ")" + up + R"(")" + a + R"(}]}]}]},
    {"id": "after", "name": "After", "active": false},
    {"id": "waited", "name": "Waited", "active": false},
    )" + extra + "]";
}

std::string brushScene() {
  // The argument names the animator flag that is set on press and cleared on release.
  return holdScene("brushingTeeth", "onClick", "onclickUp", "Brush", R"(
    {"id": "character", "name": "Character", "components": [{"type": "Animator", "controller": "MiniGame"}]},
    {"id": "task", "name": "Task", "components": [{"type": "brushingTeeth", "brushSlider": "bar", "Character": "character",
      "waitTime": 2, "afterBrush": [{"target": "after", "op": "SetActive", "arg": true}],
      "waitEvent": [{"target": "waited", "op": "SetActive", "arg": true}]}]})");
}

// `waypoints` is pasted in unquoted, so it must be a JSON array of ids, such as ["w0", "w1"]. The
// car's ChangeMaterial starts disabled, which makes its enabling the sign that the machine has
// begun the change.
std::string machineScene(const std::string& waypoints) {
  return holdScene("machineMove", "onClick", "onclickUp", "", R"(
    {"id": "car", "name": "Car", "components": [{"type": "MeshRenderer", "mesh": "Box"},
      {"type": "ChangeMaterial", "enabled": false, "model": "car", "waittime": 100}]},
    {"id": "w0", "name": "W0", "position": [10, 0, 0]}, {"id": "w1", "name": "W1", "position": [-10, 0, 0]},
    {"id": "task", "name": "Task", "components": [{"type": "machineMove", "workSlider": "bar", "car": "car", "speed": 6,
      "waypoints": )" + waypoints + R"(, "afterWash": [{"target": "after", "op": "SetActive", "arg": true}],
      "waitEvent": [{"target": "waited", "op": "SetActive", "arg": true}]}]})");
}

class HoldGames : public MiniGameTest {
 protected:
  void hold() { tp::UIEvents::pointerDown(kButton); }
  void letGo() { tp::UIEvents::pointerUp(kButton); }
  tp::Slider& bar() { return component<tp::Slider>("Canvas/Bar"); }
  /// Holds for frames until the After object shows; the frames it took.
  int framesToFinish(int limit) {
    // Counting starts at 1, so the result is the number of frames stepped, and -1 means the limit
    // ran out. The button must already be held, as nothing here presses it.
    for (int n = 1; n <= limit; ++n) {
      frame();
      if (object("After").activeSelf()) return n;
    }
    return -1;
  }
};

// --- brushingTeeth -----------------------------------------------------------

TEST_F(HoldGames, BrushingFillsWhileHeldAndAReleaseKeepsTheProgress) {
  loadObjects(brushScene());
  frame();
  hold();
  EXPECT_TRUE(component<tp::Animator>("Character").getBool("Brush"));
  frames(100);
  EXPECT_TRUE(object("Canvas/Bar").activeSelf());
  // Progress is one step per frame held, so 100 frames give 100 steps. The small tolerance covers
  // float summing only.
  EXPECT_NEAR(bar().value(), 100 * brushingTeeth::kStep, 1e-4f);
  letGo();
  EXPECT_FALSE(component<tp::Animator>("Character").getBool("Brush"));
  frames(50);
  EXPECT_NEAR(bar().value(), 100 * brushingTeeth::kStep, 1e-4f) << "kept while released";
  hold();
  frames(50);
  EXPECT_NEAR(bar().value(), 150 * brushingTeeth::kStep, 1e-4f) << "continues from there";
}

TEST_F(HoldGames, BrushingCompletesOnceAtTheMarkThenRunsTheWaitListAfterTheWait) {
  loadObjects(brushScene());
  frame();
  hold();
  const int took = framesToFinish(400);
  ASSERT_GT(took, 0);
  // The bar can only stop on a whole step, so the frame count matches the mark to within one step.
  EXPECT_NEAR(took * brushingTeeth::kStep, brushingTeeth::kFullMark, brushingTeeth::kStep) << "the frame it reached 0.93";
  EXPECT_FALSE(object("Canvas/Bar").activeSelf());
  EXPECT_EQ(bar().value(), 0.0f);
  // The button has not been released at this point; completion ended the hold.
  EXPECT_FALSE(component<brushingTeeth>("Task").brushCheck) << "the completion lets go by itself";
  run(1.9);
  EXPECT_FALSE(object("Waited").activeSelf());
  run(0.2);
  EXPECT_TRUE(object("Waited").activeSelf());

  // Hidden again so that a second completion would be noticed.
  object("After").setActive(false);
  // Completion dropped the hold but the pointer is still down, so a release has to come before the
  // next press.
  letGo();
  hold();
  frames(400);
  EXPECT_FALSE(object("After").activeSelf()) << "a second fill completes nothing";
  EXPECT_TRUE(object("Canvas/Bar").activeSelf());
  // On the second fill the bar stays visible at the mark, whereas the first completion hid it and
  // set it to 0.
  EXPECT_NEAR(bar().value(), brushingTeeth::kFullMark, brushingTeeth::kStep) << "it stops at the mark";
}

TEST_F(HoldGames, PickAnimSwitchesTheHeldLayerAndTheFillingWhateverTheButtonDoes) {
  loadObjects(brushScene());
  frame();
  auto& task = component<brushingTeeth>("Task");
  auto& animator = component<tp::Animator>("Character");
  hold();
  // Called with the button still down, to show that this switch overrides the hold. It also takes
  // layer 1 of the animator to weight 0.
  task.pickAnim(false);
  frames(10);
  EXPECT_EQ(bar().value(), 0.0f) << "stopped although the button is held";
  EXPECT_EQ(animator.getLayerWeight(1), 0.0f);
  letGo();
  task.pickAnim(true);
  EXPECT_EQ(animator.getLayerWeight(1), 1.0f);
  // No frame runs between the two calls, so the bar cannot move before filling is switched off
  // again.
  task.pickAnim1(false);
  frames(10);
  EXPECT_EQ(bar().value(), 0.0f);
  task.pickAnim1(true);
  frames(10);
  EXPECT_NEAR(bar().value(), 10 * brushingTeeth::kStep, 1e-4f) << "filling without a held button";
}

TEST_F(HoldGames, CallCoRoutineRunsTheEndListsWhateverTheBarShows) {
  loadObjects(brushScene());
  frame();
  // Nothing has been held and the bar is empty, so the lists run because of this call alone.
  component<brushingTeeth>("Task").callCoRoutine();
  EXPECT_TRUE(object("After").activeSelf());
  run(2.1);
  EXPECT_TRUE(object("Waited").activeSelf());
}

// --- machineMove -------------------------------------------------------------

TEST_F(HoldGames, TheMachineChangesTheCarFromSeventyPercentAndFinishesAtTheMarkWithTheWaitListASecondLater) {
  loadObjects(machineScene(R"(["w0", "w1"])"));
  frame();
  auto& change = component<ChangeMaterial>("Car");
  hold();
  int firstChange = -1;
  // Stepped by hand instead of through framesToFinish, because the exact frame in which the car's
  // change begins has to be caught.
  for (int n = 1; n <= 500 && !object("After").activeSelf(); ++n) {
    frame();
    if (firstChange < 0 && change.enabled()) {
      firstChange = n;
      EXPECT_GE(bar().value(), machineMove::kCarChangeFrom);
      // Being at or over the threshold now and under it one step earlier pins the change to a
      // single frame.
      EXPECT_LT(bar().value() - machineMove::kStep, machineMove::kCarChangeFrom) << "the first frame past 0.7";
    }
  }
  ASSERT_TRUE(object("After").activeSelf());
  EXPECT_GT(firstChange, 0);
  EXPECT_FALSE(object("Canvas/Bar").activeSelf());
  EXPECT_EQ(bar().value(), 0.0f);
  run(0.9);
  EXPECT_FALSE(object("Waited").activeSelf());
  run(0.2);
  EXPECT_TRUE(object("Waited").activeSelf());

  // Another pass does it all again.
  object("After").setActive(false);
  // Both signs are cleared so the second pass can be seen. Unlike brushing, the machine completes
  // on every pass tried here.
  object("Waited").setActive(false);
  letGo();
  hold();
  EXPECT_GT(framesToFinish(500), 0);
}

TEST_F(HoldGames, TheMachineMovesOnlyWhileHeldAtItsSpeed) {
  loadObjects(machineScene(R"(["w0"])"));
  frame();
  hold();
  run(1);
  const glm::vec3 after = object("Task").node().position();
  // One second at speed 6 covers 6 of the 10 units to W0; the tolerance allows for a few frames
  // either way.
  EXPECT_NEAR(after.x, 6, 0.2f) << "towards W0 at 6 units a second";
  letGo();
  run(1);
  EXPECT_EQ(object("Task").node().position(), after) << "stopped where it was";
  hold();
  // About 4 units remain, needing roughly 0.7 seconds, so the machine has arrived well before this
  // ends.
  run(1.5);
  // The machine may rest up to about one unit short of the waypoint.
  EXPECT_NEAR(glm::distance(object("Task").node().position(), glm::vec3(10, 0, 0)), 0, 1.01f)
      << "a single waypoint keeps it there";
}

// --- DragDrop ----------------------------------------------------------------

TEST_F(HoldGames, PressingTheSliderFreesTheBodysHeightAndReleasingRestoresItsFlagsAfterAFifthOfASecond) {
  loadObjects(R"([
    {"id": "diver", "name": "Diver", "components": [{"type": "Rigidbody", "useGravity": false, "constraints": 116}]},
    {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "GraphicRaycaster"}], "children": [
      {"name": "Depth", "components": [{"type": "RectTransform", "sizeDelta": [300, 60]}, {"type": "Image"},
        {"type": "Slider"}, {"type": "DragDrop", "UnderWaterPlayer": "diver"}]}]}])");
  frame();
  auto& body = component<tp::Rigidbody>("Diver");
  // Taken from the loaded body before the press, so the restore is compared with what was really
  // there.
  const auto original = body.constraints();
  // 60 pixels right of the slider's centre, which is why its value passes one half.
  tp::UIEvents::pointerDown({700, 360});
  EXPECT_EQ(body.constraints(), tp::RigidbodyConstraints::FreezeRotation);
  EXPECT_GT(component<tp::Slider>("Canvas/Depth").value(), 0.5f);
  tp::UIEvents::pointerUp({700, 360});
  run(0.15);
  EXPECT_EQ(body.constraints(), tp::RigidbodyConstraints::FreezeRotation);
  tp::UIEvents::pointerDown({700, 360});  // pressed again before the restore
  // 0.15 + 0.1 = 0.25 seconds after the release, past the 0.2 second delay. The new press does not
  // cancel the pending restore, so the flags return and the slider drops to 0 with the pointer
  // down.
  run(0.1);
  EXPECT_EQ(body.constraints(), original) << "the earlier release's restore still comes";
  EXPECT_EQ(component<tp::Slider>("Canvas/Depth").value(), 0.0f);
}

// --- CustomerController ------------------------------------------------------

TEST_F(HoldGames, CustomersSwapFormsIndexForIndexAndTheLastCallDecides) {
  loadObjects(R"([
    {"id": "c0", "name": "C0", "components": [{"type": "Animator", "controller": "MiniGame"}]},
    {"id": "c1", "name": "C1", "components": [{"type": "Animator", "controller": "MiniGame"}]},
    {"id": "s0", "name": "S0", "active": false}, {"id": "s1", "name": "S1", "active": false},
    {"name": "Shop", "components": [{"type": "CustomerController", "customers": ["c0", "c1"], "scanCustomers": ["s0", "s1"]}]}])");
  auto& shop = component<CustomerController>("Shop");
  // The two lists are parallel: entry 1 of one is swapped with entry 1 of the other. Index 1 is
  // used first so that entry 0 can show nothing else moved.
  shop.custOnoff(1);
  EXPECT_FALSE(object("C1").activeSelf());
  EXPECT_TRUE(object("S1").activeSelf());
  EXPECT_TRUE(object("C0").activeSelf()) << "the other customer is untouched";
  // The reverse swap, which also sets the customer's "idle" trigger.
  shop.scanning(1);
  EXPECT_TRUE(object("C1").activeSelf());
  EXPECT_FALSE(object("S1").activeSelf());
  EXPECT_TRUE(component<tp::Animator>("C1").isTriggerSet("idle"));
  // Called in the opposite order for customer 0. Neither call remembers the other, so the later
  // one settles which form shows.
  shop.scanning(0);
  shop.custOnoff(0);
  EXPECT_TRUE(object("S0").activeSelf()) << "scanning then custOnoff leaves the scanning form";
  EXPECT_FALSE(object("C0").activeSelf());
}

// --- destroyWorm -------------------------------------------------------------

TEST_F(HoldGames, TheWormLogsItsNameOnlyWhileThePointerHoversOverIt) {
  loadObjects(R"([
    {"name": "Camera", "tag": "MainCamera", "components": [{"type": "Camera"}]},
    {"name": "Worm", "position": [0, 0, 10], "components": [{"type": "BoxCollider"}, {"type": "destroyWorm"}]}])");
  moveTo({100, 100});
  frames(5);
  EXPECT_EQ(log.count("Worm"), 0);
  // The worm stands straight ahead of the camera, so it appears at the middle of the screen.
  moveTo({640, 360});
  frames(4);
  // Five lines from four frames: the move itself accounts for the first.
  EXPECT_EQ(log.count("Worm"), 5) << "every frame over it";
  moveTo({100, 100});
  frames(5);
  EXPECT_EQ(log.count("Worm"), 5);
}

}  // namespace
}  // namespace minigametest
