// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/anim/animator.h"
#include "platform/core/game_object.h"
#include "platform/reflect/scene_manager.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_settings.h"
#include "platform/store/player_prefs.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_events.h"
#include "presentation/change_material.h"
#include "presentation_fixture.h"
#include "showcase_fixture.h"

namespace {

using presentationtest::PresentationTest;

// Plays the PresentationShowcase scene as a user would, through clicks, pointer presses and
// simulated seconds, and reads the outcome back from its objects. The fixture's constructor loads
// the scene and runs one frame, so a test body starts with live objects and finds them by path.
// Button cases carry a predicate that must be false before the click and true a second later. The
// remaining tests cover the state after loading, the halted countdown and a sign pressed at its
// screen position.
class Showcase : public PresentationTest {
 protected:
  // The assets member is built before this body runs, so the scene can be found when it is loaded.
  // A constructor can't use the ASSERT macros, hence EXPECT.
  Showcase() {
    EXPECT_TRUE(tp::SceneManager::loadSceneNow("PresentationShowcase"));
    frame();
  }
  // A failed ASSERT leaves only this helper; the calling test goes on after it.
  void click(const std::string& path) { ASSERT_TRUE(tp::UIEvents::click(object(path))) << path; }
  std::string textureOf(const std::string& path) {
    return component<tp::MeshRenderer>(path).sharedMaterial()->texture()->name();
  }

  presentationtest::ShowcaseAssets assets;
};

TEST_F(Showcase, LoadsWithoutAnErrorAndSwitchesSkyFogAndEnvironmentOn) {
  run(2);
  EXPECT_EQ(log.errorCount(), 0);
  // Warnings are checked line by line, so that a failure prints the text of the offending one.
  for (const tp::LogLine& line : log.sink().lines) EXPECT_NE(line.level, tp::LogLevel::Warning) << line.text;
  EXPECT_EQ(tp::RenderSettings::skybox, tp::Material::find("SkyDusk"));
  EXPECT_TRUE(tp::RenderSettings::fog);
  EXPECT_TRUE(object("Environment").activeSelf());
  EXPECT_EQ(textureOf("Swapped"), "checker");
  EXPECT_EQ(textureOf("SharedWood"), "wood");
  EXPECT_EQ(component<tp::Text>("Screen/TimerLabel").text, "1:28");
}

// The cases exist before any scene is loaded, so `happened` captures nothing and looks its objects
// up afresh at each call.
struct ButtonCase {
  friend void PrintTo(const ButtonCase& c, std::ostream* os) { *os << c.button; }
  const char* button;
  std::function<bool()> happened;
};

class ShowcaseButtons : public Showcase, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(ShowcaseButtons, EachButtonDrivesItsHelper) {
  // Without this check a state that already held after loading would pass as the click's effect.
  ASSERT_FALSE(GetParam().happened()) << "not before the click";
  click("Screen/" + std::string(GetParam().button));
  // Effects that build up over time, such as the growth past 1.5, get a second to show.
  run(1);
  EXPECT_TRUE(GetParam().happened());
  EXPECT_EQ(log.errorCount(), 0);
}

using tp::test::componentAt;
using tp::test::objectAt;

// The button's name becomes the suffix of the test's name, so it must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShowcaseButtons,
    ::testing::Values(
        ButtonCase{"Grow", [] { return objectAt("Grower").node().localScale().x > 1.5f; }},
        ButtonCase{"Outfit1",
                   [] {
                     return componentAt<tp::SkinnedMeshRenderer>("Man").sharedMaterials()[1]->name() == "Water" &&
                            tp::PlayerPrefs::GetInt("ManDress") == 1;
                   }},
        ButtonCase{"Swap", [] { return !objectAt("TextureSwitch").getComponent<ChangeMaterial>(); }},
        ButtonCase{"Burst", [] { return componentAt<tp::ParticleSystem>("Sparks").particleCount() > 0; }},
        ButtonCase{"Open", [] { return componentAt<tp::Animator>("Door").getBool("Open"); }},
        ButtonCase{"Place",
                   [] { return glm::distance(objectAt("Door").node().position(), objectAt("DoorMarker").node().position()) < 1e-4f; }}),
    [](const auto& info) { return std::string(info.param.button); });

TEST_F(Showcase, HaltAndResumeFreezeAndRestartTheCountdown) {
  run(1);
  // A reference, not a copy: the later checks see the component's current text without looking it
  // up again.
  const std::string& label = component<tp::Text>("Screen/TimerLabel").text;
  ASSERT_EQ(label, "1:29");
  click("Screen/Halt");
  run(3);
  EXPECT_EQ(label, "1:29");
  click("Screen/Resume");
  run(3);
  EXPECT_EQ(label, "1:26");
}

TEST_F(Showcase, TheWorldSignTakesThePointerAndPlaysTheSparks) {
  // The sign must be what the pointer hits at this point; otherwise the press below would prove
  // nothing about it.
  const glm::vec2 sign = tp::UIEvents::screenPointOf(object("Sign/SignButton"));
  ASSERT_EQ(tp::UIEvents::objectAt(sign), &object("Sign/SignButton"));
  tp::UIEvents::pointerDown(sign);
  tp::UIEvents::pointerUp(sign);
  EXPECT_TRUE(component<tp::ParticleSystem>("Sparks").isPlaying());
}

}  // namespace
