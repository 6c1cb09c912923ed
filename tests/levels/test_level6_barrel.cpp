// SPDX-License-Identifier: MIT
// Level index 5, the barrel: down into the basement, the algae scrubbed off
// the aquarium's glass, the toy shark dived onto its cage until the cage
// breaks, six hurdles and the race to the drain against the owner's shark,
// then the barrel rolled to the stairs and up them.
#include "enemy/final_trigger.h"
#include "levels/level_walker.h"
#include "platform/core/node.h"
#include "platform/ui/image.h"

namespace {

constexpr const char* kLevel = "/Activities/Level6";
constexpr glm::vec3 kStairsTop{4.55f, 0, -0.6f};

class BarrelLevel : public levels::LevelWalker {
 protected:
  std::string at(const std::string& path) { return std::string(kLevel) + path; }
  std::string slider() { return at("/Level6Canvas/DivePanel/DiveSlider"); }

  bool scrubGlass(double limit) {
    // Once let go, the sponge hangs on the kid: keep hold of it.
    tp::GameObject& sponge = object(at("/GlassGame/Sponge"));
    for (int i = 0; i < limit && !shows(at("/Level6Canvas/CleanButton")); ++i) {
      auto from = levels::view::screenPoint(sponge);
      if (!from) return false;
      drag(*from, nearestFirst(*from, tagged(at("/GlassGame/Algae"), "algie")), 40);
      run(0.6);
    }
    return shows(at("/Level6Canvas/CleanButton"));
  }
  /// Holds Dive until the shark has bitten the cage (the hit point shows) or the time is up.
  bool diveUntil(const std::function<bool()>& done, double limit) {
    for (int i = 0; i < limit * 2 && !done(); ++i) holdOn(slider(), 0.5);
    return done();
  }
  float cageFill() { return object(at("/Level6Canvas/DivePanel/CageBar/Fill")).getComponent<tp::Image>()->fillAmount(); }
};

TEST_F(BarrelLevel, TheKidFreesTheSharkWinsTheRaceAndRollsTheBarrelOut) {
  startLevel(5);
  ASSERT_NO_FATAL_FAILURE(throughTheStart(false, 40));
  EXPECT_EQ(markerLabel(), "Basement");
  // The owner walks the basement: down the stairs while he looks into the aquarium's room.
  ASSERT_TRUE(waitForOwnerHeadingTo(1));
  ASSERT_TRUE(walkOntoMarker({.limit = 60})) << (lost() ? "caught" : "lost the way");
  EXPECT_EQ(game().triggerCount, 1);
  EXPECT_EQ(markerLabel(), "Aquarium");

  // Out of his sight by the toy tank until he has looked into the aquarium's room and turned away.
  ASSERT_TRUE(walkTo({3, -3, 9.6f}, {.limit = 20}));
  ASSERT_TRUE(waitForOwnerHeadingTo(2)) << (lost() ? "caught" : "");
  ASSERT_TRUE(doStep("Clean the glass"));
  ASSERT_TRUE(scrubGlass(20)) << tagged(at("/GlassGame/Algae"), "algie").size() << " algae left";
  click(at("/Level6Canvas/CleanButton"));
  frame();
  EXPECT_FALSE(shows(at("/GlassGame")));
  EXPECT_FALSE(shows("/Player/Sponge"));
  tp::Node& kid = game().player->node();
  EXPECT_EQ(kid.child(kid.childCount() - 1).gameObject().name(), "Sponge") << "the sponge hangs on the kid";

  ASSERT_TRUE(doStep("Dive the shark"));
  ASSERT_TRUE(diveUntil([&] { return shows(at("/HitPoint")); }, 10)) << "the first bite";
  EXPECT_NEAR(cageFill(), 0.05f, 1e-3f);
  EXPECT_TRUE(runUntil([&] { return markerLabel() == "Hit point"; }, 1)) << "the cage's marker goes off a frame later";
  ASSERT_TRUE(walkOntoMarker());
  EXPECT_EQ(game().triggerCount, 2);
  ASSERT_TRUE(doStep("Dive the shark"));
  ASSERT_TRUE(diveUntil([&] { return shows(at("/Hurdle1")); }, 10)) << "the second bite breaks the cage";
  EXPECT_FALSE(shows(at("/TankContents/SharkCage/Bars")));

  // The hurdles run through the front of the basement, where the owner walks: go as he turns away west.
  ASSERT_TRUE(waitForOwnerHeadingTo(2));
  for (int hurdle = 1; hurdle <= 6; ++hurdle) {
    EXPECT_EQ(markerLabel(), "Hurdle " + std::to_string(hurdle));
    ASSERT_TRUE(walkOntoMarker()) << "hurdle " << hurdle;
    ASSERT_TRUE(runUntil([&] { return game().triggerCount == 2 + hurdle; }, 2)) << "hurdle " << hurdle;
  }
  ASSERT_TRUE(runUntil([&] { return shows(at("/RaceZone")); }, 2));
  ASSERT_TRUE(doStep("Dive to the drain"));
  ASSERT_TRUE(diveUntil([&] { return !shows(at("/Level6Canvas/DivePanel")); }, 10));
  EXPECT_FALSE(lost());
  EXPECT_TRUE(object(at("/TankContents/Drain")).getComponent<Finaltrigger>()->playerShark);
  EXPECT_TRUE(shows(at("/TankContents/DrainFlush"))) << "the open drain takes the owner's shark when it gets there";

  ASSERT_TRUE(runUntil([&] { return shows(at("/BarrelZone")); }, 10)) << "after the barrel's cutscene";
  ASSERT_TRUE(doStep("Roll the barrel"));
  ASSERT_TRUE(runUntil([&] { return shows(at("/StairsZone")); }, 5)) << "once the barrel is at the stairs";
  ASSERT_TRUE(doStep("Push it up the stairs"));
  ASSERT_TRUE(runUntil([&] { return shows(at("/ExitZone")); }, 3));
  // Straight up the last steps: across them the kid catches on the top step's edge.
  ASSERT_TRUE(walkTo(kStairsTop)) << where();
  ASSERT_TRUE(doStep("Roll it out"));
  ASSERT_TRUE(runUntil([&] { return won(); }, 12)) << errors();
  EXPECT_EQ(tp::PlayerPrefs::GetInt("UnlockedLevel"), 6);
  EXPECT_TRUE(analyticsHas("ActivityComplete5"));
  EXPECT_EQ(errors(), "");
}

TEST_F(BarrelLevel, WalkingIntoTheOwnersSightLosesTheLevel) {
  startLevel(5);
  ASSERT_NO_FATAL_FAILURE(throughTheStart(false, 40));
  ASSERT_TRUE(walkIntoTheOwner(60)) << where();
  EXPECT_EQ(tp::PlayerPrefs::GetInt("UnlockedLevel"), 5);
  EXPECT_TRUE(analyticsHas("Levelfailed5"));
  EXPECT_FALSE(analyticsHas("ActivityComplete5"));
}

}  // namespace
