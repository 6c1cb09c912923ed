// SPDX-License-Identifier: MIT
// Level index 4, the cookies: into the kitchen, the fridge opens on its own
// as the kid reaches it, ten cookies go from the tray into the bag, the
// crumbs are swept with the brush, and out through the back door.
#include "levels/level_walker.h"
#include "platform/core/node.h"

namespace {

constexpr const char* kLevel = "/Activities/Level5";

class CookiesLevel : public levels::LevelWalker {
 protected:
  std::string at(const std::string& path) { return std::string(kLevel) + path; }

  /// Sweeps the crumbs with the brush until the finish button shows.
  bool sweepCrumbs(double limit) {
    for (int i = 0; i < limit && !shows(at("/Level5Canvas/SweptButton")); ++i) {
      tp::GameObject& brush = object(at("/CrumbGame/BrushHolder/Brush"));
      auto from = levels::view::screenPoint(brush);
      if (!from) return false;
      drag(*from, nearestFirst(*from, tagged(at("/CrumbGame/Crumbs"), "left")), 3);
      run(1.2);
    }
    return shows(at("/Level5Canvas/SweptButton"));
  }
};

TEST_F(CookiesLevel, TheKidTakesTenCookiesSweepsTheCrumbsAndWinsThroughTheBackDoor) {
  startLevel(4);
  ASSERT_NO_FATAL_FAILURE(throughTheStart(false, 40));
  EXPECT_EQ(markerLabel(), "Fridge");
  ASSERT_TRUE(waitForOwnerHeadingTo(7)) << "the owner leaves the kitchen for the hall";

  ASSERT_TRUE(walkOntoMarker());
  ASSERT_TRUE(runUntil([&] { return shows(at("/CookieZone")); }, 10)) << "the fridge's cutscene ends on the tray";
  EXPECT_EQ(game().triggerCount, 0) << "the bag starts the count of cookies";
  EXPECT_EQ(markerLabel(), "Cookies");
  for (int cookie = 1; cookie <= 10; ++cookie) {
    ASSERT_TRUE(runUntil([&] { return actionLabel() == "Take a cookie"; }, 3)) << "cookie " << cookie << ": " << actionLabel() << " at " << playerAt().x << "," << playerAt().z << errors();
    click(kActionButton);
    frame();
    EXPECT_EQ(game().triggerCount, cookie);
    EXPECT_TRUE(object(at("/Bag")).node().child(cookie - 1).gameObject().activeSelf());
    EXPECT_FALSE(object(at("/CookieTray")).node().child(cookie - 1).gameObject().activeSelf());
  }
  EXPECT_FALSE(shows(at("/CookieZone")));
  EXPECT_EQ(markerLabel(), "Crumbs");
  // The owner is on his way back: out of the back door until he has been through the kitchen.
  ASSERT_TRUE(walkTo({-10.5f, 0, 17.5f}, {.limit = 20}));
  ASSERT_TRUE(waitForOwnerHeadingTo(7));

  ASSERT_TRUE(doStep("Sweep the crumbs"));
  EXPECT_FALSE(shows("/PlayerCamera")) << "the brush is played from above";
  ASSERT_TRUE(sweepCrumbs(20)) << tagged(at("/CrumbGame"), "left").size() << " crumbs left";
  click(at("/Level5Canvas/SweptButton"));
  frame();
  EXPECT_TRUE(shows("/PlayerCamera"));
  EXPECT_EQ(markerLabel(), "Back door");

  ASSERT_TRUE(doStep("Run home", 60));
  EXPECT_FALSE(won()) << "the end cutscene plays first";
  ASSERT_TRUE(runUntil([&] { return won(); }, 12)) << errors();
  EXPECT_FALSE(lost());
  EXPECT_EQ(tp::PlayerPrefs::GetInt("UnlockedLevel"), 5);
  EXPECT_TRUE(analyticsHas("ActivityComplete4"));
  EXPECT_FALSE(analyticsHas("Levelfailed4"));
  EXPECT_EQ(errors(), "");
}

TEST_F(CookiesLevel, WalkingIntoTheOwnersSightLosesTheLevel) {
  startLevel(4);
  ASSERT_NO_FATAL_FAILURE(throughTheStart(false, 40));
  ASSERT_TRUE(walkIntoTheOwner(60)) << where();
  EXPECT_FALSE(won());
  EXPECT_EQ(tp::PlayerPrefs::GetInt("UnlockedLevel"), 4);
  EXPECT_TRUE(analyticsHas("Levelfailed4"));
  EXPECT_FALSE(analyticsHas("ActivityComplete4"));
}

}  // namespace
