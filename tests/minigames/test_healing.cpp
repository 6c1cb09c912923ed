// SPDX-License-Identifier: MIT
// The healing game: tool buttons dragged onto the wound fill the bar; taps
// on the four objects bandage the patient and count the level's steps.
#include <string>

#include "flow/game_manager.h"
#include "healing_scene.h"
#include "minigame_fixture.h"
#include "minigames/healing_controller.h"
#include "minigames/tool_drag.h"
#include "platform/anim/animator.h"
#include "platform/physics/collider_2d.h"
#include "platform/physics/shape_colliders.h"
#include "platform/render/particle_system.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_events.h"
#include "presentation/scale_up.h"

namespace minigametest {
namespace {

// Drives the healing mini-game through pointer input and checks what its components show
// afterwards. Every test starts from the same loaded scene with one frame already run. A drag
// moves a tool button onto the wound, where contact feeds the bar until a mark is passed and the
// tool is sent home. Taps go to objects in the world instead and advance a count kept in
// GameManager. Both paths depend on elapsed frames, so the tests step time and look just before
// and just after a change is due.
constexpr glm::vec2 kWound{640, 360};

class Healing : public MiniGameTest {
 protected:
  // The frame must run before a test body begins, because heal() dereferences a static instance
  // that exists only once the scene is loaded.
  void SetUp() override {
    loadObjects(healingScene());
    frame();
  }
  healingController& heal() { return *healingController::instance; }
  tp::Image& bar() { return component<tp::Image>("Canvas/Panel/Health"); }
  glm::vec2 at(const std::string& path) { return glm::vec2(object(path).node().position()); }
  /// Finger `id` takes the button at `path` and drags it onto the wound.
  void dragOntoWound(const std::string& path, int id = 1) {
    // Read once before pressing: the button follows the finger, so asking for its position inside
    // the loop would shift the start of the path.
    const glm::vec2 from = at(path);
    tp::UIEvents::pointerDown(from, id);
    // Ten equal moves, the last landing on the wound. From (240, 60) the first goes to (280, 90).
    // The finger is still down on return, so a test that needs a release must send it itself.
    for (int i = 1; i <= 10; ++i) tp::UIEvents::pointerMove(from + (kWound - from) * (i / 10.0f), id);
  }
  bool pulsing(const std::string& path) { return component<ScaleUp>(path).enabled(); }
};

TEST_F(Healing, AHealingStepGrowsTheBarBelowTheMarkFillsItAboveAndLeavesItAtTheMark) {
  struct Case {
    float before, after;
    bool sparks;
  };
  // The comparison is strict on both sides. Below 0.98 one step of 0.0025 is added, at exactly
  // 0.98 nothing changes, and above it the bar jumps to 1. Sparks accompany growth only.
  for (const Case& c : {Case{0, 0.0025f, true}, Case{0.97f, 0.9725f, true}, Case{0.98f, 0.98f, false},
                        Case{0.981f, 1, false}}) {
    // All cases share one scene, so sparks left playing by an earlier case would spoil the two
    // that expect none.
    component<tp::ParticleSystem>("Spark").stop();
    bar().setFillAmount(c.before);
    heal().cottonhealing();
    EXPECT_FLOAT_EQ(bar().fillAmount(), c.after) << "from " << c.before;
    EXPECT_EQ(component<tp::ParticleSystem>("Spark").isPlaying(), c.sparks) << "from " << c.before;
  }
}

TEST_F(Healing, TheFirstToolPulsesThreeSecondsAfterStartAndTheHandWaitsHidden) {
  EXPECT_FALSE(object("Hand").activeSelf());
  // 2.9 and then 3.1 seconds put the start of the pulse between two checks.
  run(2.9);
  EXPECT_FALSE(pulsing("Canvas/Btn1"));
  run(0.2);
  EXPECT_TRUE(pulsing("Canvas/Btn1"));
  EXPECT_FALSE(pulsing("Canvas/Btn2"));
}

TEST_F(Healing, HoldingTheFirstToolShowsTheBarAndTheHandAndStopsItsPulse) {
  // The pulse has to be running first, or the later check that pressing stops it would pass
  // without proving anything.
  run(3.1);
  tp::UIEvents::pointerDown(at("Canvas/Btn1"));
  EXPECT_TRUE(object("Canvas/Panel").activeSelf());
  EXPECT_TRUE(object("Hand").activeSelf());
  EXPECT_EQ(component<tp::Animator>("Hand").currentStateName(), "handIndi1");
  EXPECT_FALSE(pulsing("Canvas/Btn1"));
  tp::UIEvents::pointerUp(at("Canvas/Btn1"));
  EXPECT_FALSE(object("Canvas/Panel").activeSelf());
  EXPECT_FALSE(object("Hand").activeSelf());
}

TEST_F(Healing, ADraggedToolSitsUnderTheFingerAndTheBarFillsOneStepPerStayOnTheWound) {
  dragOntoWound("Canvas/Btn1");
  EXPECT_EQ(at("Canvas/Btn1"), kWound) << "no offset between finger and button";
  frame();  // enter: the hint hand goes
  EXPECT_FALSE(object("Hand").activeSelf());
  const float before = bar().fillAmount();
  // Stays are counted in fixed physics steps, which need not match rendered frames, so the
  // expected growth is taken from the clock. Eight fixed steps, for example, should add 8 x 0.0025
  // = 0.02.
  const long long steps = engine.clock().fixedStepCount;
  frames(10);
  const auto stays = static_cast<float>(engine.clock().fixedStepCount - steps);
  ASSERT_GT(stays, 0);
  EXPECT_NEAR(bar().fillAmount() - before, stays * healingController::kStep, 1e-4f);
  EXPECT_TRUE(component<tp::ParticleSystem>("Spark").isPlaying());
}

TEST_F(Healing, ReleasingBeforeTheBarIsFullGlidesBackAndKeepsTheFill) {
  dragOntoWound("Canvas/Btn1");
  frames(20);
  tp::UIEvents::pointerUp(kWound);
  const float kept = bar().fillAmount();
  frames(2);
  // Two frames at 35 pixels cover 70, hence the window from 60 to 80.
  EXPECT_GT(glm::distance(at("Canvas/Btn1"), kWound), 60.0f) << "35 pixels a frame";
  EXPECT_LT(glm::distance(at("Canvas/Btn1"), kWound), 80.0f);
  frames(30);
  EXPECT_EQ(at("Canvas/Btn1"), at("Canvas/Slot1"));
  // The flag is set while a tool travels home and is cleared on arrival, which is what allows the
  // next drag.
  EXPECT_FALSE(component<ToolDrag>("Canvas/Btn1").isDone) << "arrived";
  EXPECT_GT(kept, 0.0f);
  EXPECT_NEAR(bar().fillAmount(), kept, 0.01f) << "the bar keeps what it had, give or take the last stays";
  dragOntoWound("Canvas/Btn1");
  EXPECT_EQ(at("Canvas/Btn1"), kWound) << "it can be dragged again";
}

TEST_F(Healing, TheStayThatLiftsTheBarPastTheMarkLocksTheToolAndSendsItHomeWhileTheFingerStaysDown) {
  // The steps are summed one at a time to reproduce float rounding. 392 x 0.0025 is 0.98 on paper,
  // but the running sum ends slightly lower. Writing 0.98 directly would land on the mark, where a
  // step has no effect.
  float f = 0;  // the bar after 392 steps from empty: just under the mark
  for (int i = 0; i < 392; ++i) f += healingController::kStep;
  ASSERT_LT(f, healingController::kFullAbove);
  bar().setFillAmount(f);
  dragOntoWound("Canvas/Btn1");
  frames(3);  // enter, then the 393rd step passes the mark
  ToolDrag& tool = component<ToolDrag>("Canvas/Btn1");
  EXPECT_GT(bar().fillAmount(), healingController::kFullAbove);
  // The passing step leaves about 0.9825. Another stay would take the branch above the mark and
  // set 1, so this also shows that contact ended at once.
  EXPECT_LT(bar().fillAmount(), 0.99f) << "the lock does not round the bar up";
  // Two separate switches: the image stops taking pointers, and the collider stops producing
  // stays.
  EXPECT_FALSE(component<tp::Image>("Canvas/Btn1").raycastTarget);
  EXPECT_FALSE(component<tp::BoxCollider2D>("Canvas/Btn1").enabled());
  EXPECT_TRUE(component<tp::ParticleSystem>("Explosion").isPlaying());
  EXPECT_TRUE(tool.isDone);
  tp::UIEvents::pointerMove(kWound + glm::vec2(30, 30));
  frames(30);
  EXPECT_EQ(at("Canvas/Btn1"), at("Canvas/Slot1")) << "the finger no longer moves it";
  EXPECT_FALSE(pulsing("Canvas/Btn2"));
  run(1.1);
  EXPECT_TRUE(pulsing("Canvas/Btn2")) << "the next tool pulses a second after the heal";
  EXPECT_TRUE(log.contains("0.98"));
}

TEST_F(Healing, AToolReachingAFullBarCompletesOnItsFirstStay) {
  // Already above the mark, so the first stay sets exactly 1 instead of adding a step to reach
  // 0.9925.
  bar().setFillAmount(0.99f);
  dragOntoWound("Canvas/Btn2");
  frames(2);
  EXPECT_FLOAT_EQ(bar().fillAmount(), 1.0f);
  EXPECT_FALSE(component<tp::BoxCollider2D>("Canvas/Btn2").enabled());
}

TEST_F(Healing, ASecondFingerDoesNotTakeAHeldToolButton) {
  dragOntoWound("Canvas/Btn1", 1);
  tp::UIEvents::pointerDown(kWound, 2);
  // The second finger moves far enough to drag the button, were it listening to that finger.
  tp::UIEvents::pointerMove(kWound + glm::vec2(200, 0), 2);
  tp::UIEvents::pointerMove(kWound + glm::vec2(250, 0), 2);
  EXPECT_EQ(at("Canvas/Btn1"), kWound);
  tp::UIEvents::pointerUp(kWound + glm::vec2(250, 0), 2);
  EXPECT_FALSE(component<ToolDrag>("Canvas/Btn1").isDone) << "the second finger's lift is not a release";
  tp::UIEvents::pointerMove(kWound + glm::vec2(-20, 0), 1);
  EXPECT_EQ(at("Canvas/Btn1"), kWound + glm::vec2(-20, 0));
}

TEST_F(Healing, AToolHiddenWhileHeldCanBeTakenAgainByAnyFinger) {
  dragOntoWound("Canvas/Btn1", 1);
  object("Canvas/Btn1").setActive(false);
  // Finger 1's release is lost on the hidden button, so hiding must itself end the hold. Otherwise
  // the button would go on waiting for finger 1 and refuse finger 3.
  tp::UIEvents::pointerUp(kWound, 1);  // it hears nothing while hidden
  object("Canvas/Btn1").setActive(true);
  const glm::vec2 away = kWound + glm::vec2(200, 0);
  tp::UIEvents::pointerDown(kWound, 3);
  for (int i = 1; i <= 10; ++i) tp::UIEvents::pointerMove(kWound + (away - kWound) * (i / 10.0f), 3);
  EXPECT_EQ(at("Canvas/Btn1"), away);
}

// --- Taps ------------------------------------------------------------------

class Taps : public Healing {
 protected:
  // Projects the object's world position to the screen and presses there, so the tap must hit the
  // object's collider. A disabled collider makes it miss.
  void tap(const std::string& name) {
    press(screenOf(object(name).node().position()));
    release();
  }
  int count() { return GameManager::instance->triggerCount; }
  bool biting() { return component<tp::Animator>("Player").isTriggerSet("bite"); }
};

TEST_F(Taps, CreationResetsTheCountAndEachTapStepShowsItsBandageAfterOnePointTwoSeconds) {
  EXPECT_EQ(count(), 0);
  tap("cube2");
  EXPECT_EQ(component<tp::Animator>("cube2").currentStateName(), "move2");
  EXPECT_FALSE(object("cube2").getComponent<tp::BoxCollider>()->enabled());
  run(1.1);
  EXPECT_FALSE(object("Bandages/B2").activeSelf());
  run(0.2);
  EXPECT_TRUE(object("Bandages/B2").activeSelf());
  EXPECT_EQ(count(), 1);
  EXPECT_TRUE(object("Ends/cube2").activeSelf());
  EXPECT_TRUE(component<tp::ParticleSystem>("Explosion").isPlaying());
  tap("cube2");
  // Longer than the 1.2 second delay, so a second step would have been counted by now.
  run(1.5);
  EXPECT_EQ(count(), 1) << "each object is tapped once";
}

TEST_F(Taps, TheThirdStepUnlocksTheLastToolAndTheCapsuleAfterItBitesWithoutABandage) {
  for (const char* name : {"cube1", "cube2", "cube3"}) {
    tap(name);
    // Lets each step finish before the next tap, since a step completes 1.2 seconds after its tap.
    run(1.3);
  }
  EXPECT_EQ(count(), 3);
  EXPECT_FALSE(biting()) << "the third step still saw the last tool locked";
  run(1.0);
  EXPECT_TRUE(heal().last);
  EXPECT_TRUE(pulsing("Canvas/Btn3"));
  // The third step has already shown this bandage. Hiding it makes a fourth showing visible to the
  // check below.
  object("Bandages/B3").setActive(false);
  tap("Capsule");
  // The bite comes before the step itself: it is set by 0.85 seconds, while the count is checked
  // only after 1.35.
  run(0.85);
  EXPECT_TRUE(biting());
  run(0.5);
  EXPECT_EQ(count(), 4);
  EXPECT_FALSE(object("Bandages/B3").activeSelf()) << "no bandage past the third step";
  EXPECT_TRUE(object("Ends/Capsule").activeSelf());
}

TEST_F(Taps, TheCapsuleTappedEarlyShowsTheThirdBandage) {
  // With no earlier steps the capsule still counts as one of the first three, so it gets a
  // bandage.
  tap("Capsule");
  run(1.3);
  EXPECT_TRUE(object("Bandages/B3").activeSelf());
  EXPECT_EQ(component<tp::Animator>("Capsule").currentStateName(), "move4");
}

}  // namespace
}  // namespace minigametest
