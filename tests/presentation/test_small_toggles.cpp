// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/anim/animator.h"
#include "platform/core/game_object.h"
#include "platform/core/node.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_settings.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "presentation/models_animator.h"
#include "presentation/my_timer.h"
#include "presentation_fixture.h"

namespace {

using presentationtest::PresentationTest;

// -------------------------------------------------------------------- MyTimer

struct LabelCase {
  // May be negative, or too large for a 32-bit int once counted in whole seconds.
  float secondsLeft;
  const char* label;
};

// Needs no scene: countdownText is a free function of the seconds alone.
class CountdownLabel : public ::testing::TestWithParam<LabelCase> {};

TEST_P(CountdownLabel, ShowsWholeMinutesAndRoundedSecondsWithoutPadding) {
  EXPECT_EQ(countdownText(GetParam().secondsLeft), GetParam().label) << GetParam().secondsLeft;
}

INSTANTIATE_TEST_SUITE_P(Cases, CountdownLabel,
                         ::testing::Values(LabelCase{65.3f, "1:5"}, LabelCase{59.6f, "0:60"}, LabelCase{60.2f, "1:0"},
                                           LabelCase{0, "0:0"}, LabelCase{0.5f, "0:1"}, LabelCase{125.5f, "2:6"},
                                           LabelCase{-0.3f, "0:0"}, LabelCase{-3.2f, "0:-3"},
                                           LabelCase{-65.3f, "-1:-5"}, LabelCase{3.0e9f, "50000000:0"}));

// The timer finds its label by the id "Label". std::to_string writes 3 as 3.000000, which is still
// a valid JSON number.
std::string timerScene(float levelTime) {
  return R"([{"id": "Label", "name": "Label", "components": [{"type": "Text", "text": "ready"}]},
             {"name": "Timer", "components": [{"type": "MyTimer", "timerText": "Label", "levelTime": )" +
         std::to_string(levelTime) + "}]}]";
}

// Returns a copy of the current text, so it has to be called again after each run.
std::string label() { return tp::test::componentAt<tp::Text>("Label").text; }

TEST_F(PresentationTest, MyTimerCountsDownOnItsLabelAndGoesOnBelowZero) {
  loadObjects(timerScene(3));
  // Loading alone must leave the text as the scene wrote it.
  EXPECT_EQ(label(), "ready");
  run(1);
  EXPECT_EQ(label(), "0:2");
  // 3 - 1 - 4.4 leaves -2.4, which rounds to -2. Run lengths like this keep the remainder away
  // from a half, where a single frame more or less would change the label.
  run(4.4);
  EXPECT_EQ(label(), "0:-2") << "nothing stops it at zero";
  EXPECT_EQ(log.errorCount(), 0);
}

TEST_F(PresentationTest, MyTimerHaltsWhileTheTimeScaleIsZero) {
  loadObjects(timerScene(10));
  run(2.2);
  ASSERT_EQ(label(), "0:8");
  // The scale is global. The five seconds run at zero must cost the timer nothing: it stays at 10
  // - 2.2 = 7.8, shown as 8, and one more second at scale 1 gives 6.8, shown as 7.
  tp::Time::setTimeScale(0);
  run(5);
  EXPECT_EQ(label(), "0:8");
  tp::Time::setTimeScale(1);
  run(1);
  EXPECT_EQ(label(), "0:7");
}

TEST_F(PresentationTest, MyTimerSwitchedOffFreezesItsLabelAndResumesFromThere) {
  loadObjects(timerScene(10));
  MyTimer& timer = component<MyTimer>("Timer");
  run(2.2);
  // Time itself goes on here; only the timer stops. Had it kept counting unseen, the last label
  // would be 10 - 6.2 = 3.8, "0:4", instead of "0:7".
  timer.boolenbabled(false);
  run(3);
  EXPECT_EQ(label(), "0:8");
  timer.boolenbabled(true);
  run(1);
  EXPECT_EQ(label(), "0:7");
}

TEST_F(PresentationTest, MyTimerStartsAgainFromItsLevelTimeAtEachActivation) {
  loadObjects(timerScene(10));
  run(4.2);
  ASSERT_EQ(label(), "0:6");
  // No frame runs between the two calls, so the activation itself has to reset the count. From 10
  // the next 1.2 seconds leave 8.8, "0:9"; going on from 5.8 would show "0:5".
  object("Timer").setActive(false);
  object("Timer").setActive(true);
  run(1.2);
  EXPECT_EQ(label(), "0:9");
}

// ------------------------------------------------------------ particleManager

TEST_F(PresentationTest, ParticleManagerPlaysTheEffectsItsWiredCallsPass) {
  // Bare has no ParticleSystem and comes first in the click's list, so its error must not keep the
  // two later calls from running. With playOnAwake off, an effect can only be playing because a
  // call started it.
  loadObjects(R"([
    {"id": "Sparks", "name": "Sparks", "components": [{"type": "ParticleSystem", "playOnAwake": false}]},
    {"id": "Smoke", "name": "Smoke", "components": [{"type": "ParticleSystem", "playOnAwake": false}]},
    {"id": "Bare", "name": "Bare"},
    {"id": "Fx", "name": "Fx", "components": [{"type": "particleManager"}, {"type": "Button", "onClick": [
      {"target": "Fx", "component": "particleManager", "op": "partPlay", "arg": {"id": "Bare"}},
      {"target": "Fx", "component": "particleManager", "op": "partPlay", "arg": {"id": "Sparks"}},
      {"target": "Fx", "component": "particleManager", "op": "partPlayLoop", "arg": {"id": "Smoke"}}]}]}])");
  frame();
  ASSERT_FALSE(component<tp::ParticleSystem>("Sparks").isPlaying());
  ASSERT_FALSE(component<tp::ParticleSystem>("Smoke").isPlaying());
  // The calls act at once: both effects are checked without another frame.
  component<tp::Button>("Fx").onClick.invoke();
  EXPECT_TRUE(component<tp::ParticleSystem>("Sparks").isPlaying());
  EXPECT_TRUE(component<tp::ParticleSystem>("Smoke").isPlaying());
  EXPECT_EQ(log.errorCount(), 1) << "the object without an effect";
  EXPECT_TRUE(log.contains("ParticleSystem"));
}

// ------------------------------------------------------------- ModelsAnimator

TEST_F(PresentationTest, ModelsAnimatorSwitchesTheBoolsOfItsModelsAnimator) {
  loadObjects(R"([{"name": "Door", "components": [{"type": "Animator", "controller": "Door"}, {"type": "ModelsAnimator"}],
                   "children": [{"name": "Hinge"}]}])");
  frame();
  ModelsAnimator& models = component<ModelsAnimator>("Door");
  tp::Animator& animator = component<tp::Animator>("Door");
  models.Animationtrue("Open");
  EXPECT_TRUE(animator.getBool("Open"));
  // Switching one bool must leave the controller's other one alone.
  EXPECT_FALSE(animator.getBool("DoorInside"));
  models.Animationfalse("Open");
  EXPECT_FALSE(animator.getBool("Open"));
  EXPECT_EQ(log.errorCount(), 0);
}

TEST_F(PresentationTest, ModelsAnimatorPlacesItsNodeOnAMarkerInWorldSpace) {
  // Both parents are moved and turned, so local and world values differ. Dummy sits at (2, 0, 0)
  // under a base turned 45 degrees about z and raised by 4, which puts it near (1.41, 5.41, 0) in
  // the world. Copying its local values into Model would miss that, as Holder has its own offset
  // and turn.
  loadObjects(R"([
    {"name": "Holder", "position": [5, 0, 0], "rotation": [0, 90, 0], "children": [
      {"name": "Model", "position": [1, 2, 3], "components": [{"type": "ModelsAnimator"}]}]},
    {"name": "Base", "position": [0, 4, 0], "rotation": [0, 0, 45], "children": [
      {"name": "Dummy", "position": [2, 0, 0], "rotation": [30, 0, 0]}]}])");
  frame();
  tp::Node& dummy = object("Base/Dummy").node();
  component<ModelsAnimator>("Holder/Model").ModelPositionAndRotation(dummy);
  tp::Node& model = object("Holder/Model").node();
  EXPECT_NEAR(glm::distance(model.position(), dummy.position()), 0, 1e-4);
  // A quaternion and its negative are the same rotation, so the dot product may be 1 or -1.
  EXPECT_NEAR(std::abs(glm::dot(model.rotation(), dummy.rotation())), 1, 1e-5);
}

// ------------------------------------------------------------ EnvActivator, Call

TEST_F(PresentationTest, EnvActivatorSwitchesItsEnvironmentOnWhenItIsCreated) {
  // Two activators, one on an active object and one on an inactive one, separate being loaded from
  // being created. The test runs no frame of its own, so the switch must happen during the load or
  // the activation.
  loadObjects(R"([{"id": "Env", "name": "Env", "active": false},
                  {"id": "Later", "name": "Later", "active": false},
                  {"name": "Now", "components": [{"type": "EnvActivator", "Env": "Env"}]},
                  {"name": "Holder", "active": false, "components": [{"type": "EnvActivator", "Env": "Later"}]}])");
  EXPECT_TRUE(object("Env").activeSelf());
  EXPECT_FALSE(object("Later").activeSelf()) << "its holder is not created yet";
  object("Holder").setActive(true);
  EXPECT_TRUE(object("Later").activeSelf());
}

// Fog is a global render setting that has to be off when the test begins. Deactivating the object
// afterwards must not undo the switch.
TEST_F(PresentationTest, CallSwitchesTheFogOnForGood) {
  loadObjects(R"([{"name": "Fog", "active": false, "components": [{"type": "Call"}]}])");
  EXPECT_FALSE(tp::RenderSettings::fog);
  object("Fog").setActive(true);
  EXPECT_TRUE(tp::RenderSettings::fog);
  object("Fog").setActive(false);
  EXPECT_TRUE(tp::RenderSettings::fog);
}

}  // namespace
