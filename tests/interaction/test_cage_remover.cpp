// SPDX-License-Identifier: MIT
// The shark cage: bites from "SharkFace" contacts, the shake, the health bar and the end.
#include <gtest/gtest.h>

#include "camera/camera_shake.h"
#include "interaction/cage_remover.h"
#include "interaction/zone_fixture.h"
#include "platform/anim/animator.h"
#include "platform/anim/animator_controller.h"
#include "platform/physics/shape_colliders.h"
#include "platform/render/particle_system.h"
#include "platform/ui/image.h"
#include "platform/ui/navigation_marker.h"
#include "platform/ui/outline.h"

namespace zonetest {
namespace {

/// The cage (mesh trigger, outline, under a navigation marker) 3 units from
/// the player, the hit point, the health bar, the shake rig and a shark.
std::string cageScene(float fill) {
  // The ids link the cage's parentObj, setTriger and img fields to the other objects. HitPoint
  // starts inactive with its collider disabled, so a bite has to switch on both. The fill is
  // spliced in as decimal text, so 0.5 becomes "0.500000".
  return R"({"id": "rig", "name": "Rig", "components": [{"type": "CameraShake"}]},
    {"id": "hit", "name": "HitPoint", "active": false, "components": [{"type": "BoxCollider", "isTrigger": true, "enabled": false}]},
    {"id": "bar", "name": "Bar", "components": [{"type": "Image", "fillAmount": )" + std::to_string(fill) + R"(}]},
    {"name": "Marker", "position": [0, 0, -47], "components": [{"type": "NavigationMarker"}], "children": [
      {"name": "Cage", "components": [
        {"type": "MeshCollider", "isTrigger": true, "convex": true,
         "vertices": [[0, 0, 0], [1, 0, 0], [0, 1, 0], [0, 0, 1]], "indices": [0, 1, 2, 0, 1, 3, 0, 2, 3, 1, 2, 3]},
        {"type": "Outline"},
        {"type": "cageRemover", "parentObj": "rig", "setTriger": "hit", "img": "bar",
         "startEvnt": )" + marks("start") + R"(, "endEvent": )" + marks("end") + R"(}]}]},
    {"name": "Shark", "tag": "SharkFace", "components": [{"type": "BoxCollider"}]})";
}

// Sets up the cage together with what a bite uses on the player, and offers two ways in: bite()
// goes through a trigger contact, while a direct cageHealth() call skips the contact and its
// checks.
class CageTest : public ZoneTest {
 protected:
  // The hero exists only once the scene is loaded, so its parts are added after startWith: a
  // controller with the "ScubaBite" state and a particle system as a child. With playOnAwake
  // cleared, playing bubbles point to the bite.
  void startCage(float fill) {
    startWith(cageScene(fill));
    auto& hero = object("Hero");
    hero.getComponent<tp::Animator>()->setController(tp::AnimatorController::parse(
        tp::Json::parse(R"({"layers": [{"name": "Base", "states": [{"name": "Idle"}, {"name": "ScubaBite"}]}]})"), "Hero", "test"));
    auto& bubbles = tp::GameObject::create("Bubbles", &hero.node());
    bubbles.addComponent<tp::ParticleSystem>().playOnAwake = false;
  }
  cageRemover& cage() { return component<cageRemover>("Marker/Cage"); }
  float fill() { return component<tp::Image>("Bar").fillAmount(); }
  void bite() { enter("Marker/Cage", collider("Shark")); }
  bool cageArmed() { return component<tp::MeshCollider>("Marker/Cage").enabled(); }
};

TEST_F(CageTest, ABiteShakesTheCameraDropsTheBarATenthAndSendsThePlayerToTheHitPoint) {
  startCage(1);
  bite();
  // The collider goes off with the bite itself, so the same contact cannot count again.
  EXPECT_FALSE(cageArmed());
  EXPECT_EQ(object("Hero").getComponent<tp::Animator>()->currentStateName(), "ScubaBite");
  EXPECT_TRUE(object("Hero/Bubbles").getComponent<tp::ParticleSystem>()->isPlaying());
  EXPECT_TRUE(component<CameraShake>("Rig").shakes);
  EXPECT_TRUE(cage().sharkCheck);
  EXPECT_TRUE(object("HitPoint").activeSelf());
  EXPECT_TRUE(component<tp::BoxCollider>("HitPoint").enabled());
  EXPECT_NEAR(fill(), 0.9f, 1e-6f);
  ASSERT_FALSE(speech->spoken().empty());
  EXPECT_EQ(speech->spoken().back().request.text, "Go towards hit point");
  // The marker and outline are still on when the bite returns and go off in the next frame. The
  // other effects checked above are immediate.
  EXPECT_TRUE(component<tp::NavigationMarker>("Marker").enabled());
  frame();
  EXPECT_FALSE(component<tp::NavigationMarker>("Marker").enabled()) << "one frame later";
  EXPECT_FALSE(component<tp::Outline>("Marker/Cage").enabled());
}

TEST_F(CageTest, OnlyAnArmedCageCountsASharkAndNothingElse) {
  startCage(1);
  enter("Marker/Cage", player());
  enter("Marker/Cage", collider("CrateBox"));
  EXPECT_FLOAT_EQ(fill(), 1);
  bite();
  component<tp::MeshCollider>("Marker/Cage").setEnabled(true);  // as walking away does
  bite();
  EXPECT_NEAR(fill(), 0.9f, 1e-6f) << "a second bite before enabletrue is ignored";
  // An enabled collider alone is not enough for the next bite to count. enabletrue ends the trip
  // to the hit point: it announces the cage, restores the outline and lets bites count again.
  cage().enabletrue();
  EXPECT_EQ(speech->spoken().back().request.text, "Go towards the cage");
  EXPECT_TRUE(component<tp::Outline>("Marker/Cage").enabled());
  bite();
  EXPECT_NEAR(fill(), 0.8f, 1e-6f);
}

TEST_F(CageTest, WalkingMoreThanTenUnitsAwayRearmsTheCollider) {
  startCage(1);
  bite();
  frame();
  EXPECT_FALSE(cageArmed()) << "the player is 3 units away";
  // The cage sits at z = -47, so the hero at -57.5 is 10.5 units away, just over the limit. The
  // distance is checked as frames run, hence the frame after the move.
  object("Hero").node().setPosition({0, 0, -47 - 10.5f});
  frame();
  EXPECT_TRUE(cageArmed());
}

TEST_F(CageTest, FromAFullBarNineBitesGoOnAndTheTenthEndsTheLevel) {
  startCage(1);
  for (int i = 0; i < 9; ++i) {
    bite();
    cage().enabletrue();
    // Gives the steps that follow a bite by a frame time to finish before the next one.
    run(0.1);
  }
  EXPECT_TRUE(ZoneRecorder::journal().empty());
  bite();
  // The comparison is exact, so the tenth bite must leave no rounding remainder from the repeated
  // steps of 0.1.
  EXPECT_EQ(fill(), 0);
  frame();
  EXPECT_EQ(ZoneRecorder::marks(), std::vector<std::string>{"start"});
  // The end list runs one second after the start list. The two runs check just before and just
  // after that point.
  run(1 - kFrame);
  EXPECT_EQ(ZoneRecorder::marks(), std::vector<std::string>{"start"});
  run(2 * kFrame);
  EXPECT_EQ(ZoneRecorder::marks(), (std::vector<std::string>{"start", "end"}));
}

TEST_F(CageTest, FromHalfABarFourBitesLeaveItJustAboveATenthWhereBitesOnlyShowTheObjective) {
  startCage(0.5f);
  for (int i = 0; i < 4; ++i) {
    cage().cageHealth();
    run(0.1);
  }
  // Four steps take the bar from 0.5 to about 0.1. A full bar also stands near a tenth after nine
  // bites, yet there the next one ends the level. Changing the step or the way it rounds can flip
  // either result.
  EXPECT_GE(fill(), 0.1f);
  EXPECT_LE(fill(), 0.12f);
  const float before = fill();
  speech->clear();
  cage().cageHealth();
  // Two seconds is longer than the one-second gap before the end list, so a delayed ending would
  // show in the journal.
  run(2);
  EXPECT_EQ(fill(), before);
  EXPECT_EQ(speech->spoken().size(), 1u);
  EXPECT_TRUE(ZoneRecorder::journal().empty());
}

}  // namespace
}  // namespace zonetest
