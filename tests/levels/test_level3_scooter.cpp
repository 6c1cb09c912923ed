// SPDX-License-Identifier: MIT
// Level index 2, the scooter: into the garage, a wire brush, 71 flakes of rust
// scraped off by dragging, the polisher held until the scooter shines, and the
// ride out through the automatic garage door.
#include "levels/level_walker.h"
#include "minigames/drag_ray_cast.h"
#include "minigames/machine_move.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/material.h"

namespace levels {
namespace {

constexpr int kLevel = 2;
constexpr int kLivingRoomPoint = 3;
const std::string kRoot = "/Activities/Level3";

class ScooterLevel : public LevelWalker {
 protected:
  /// The rust flakes still on the deck.
  std::vector<glm::vec3> rustLeft() {
    std::vector<glm::vec3> out;
    for (tp::Node* n : object(kRoot + "/Rust").node().children())
      if (n->gameObject().activeSelf()) out.push_back(n->position());
    return out;
  }
  std::shared_ptr<tp::Texture> scooterTexture() {
    return object(kRoot + "/Scooter").getComponent<tp::MeshRenderer>()->material()->texture();
  }
  /// Walks to the marked zone, first waiting for the owner to leave the hall
  /// for the living room (the far end of his round from the garage) when the
  /// way there crosses his view through the garage, and takes its button.
  void takeMarkedStep(const std::string& zone, bool waitForTheOwner) {
    ASSERT_EQ(marked(), zone);
    if (waitForTheOwner) {
      ASSERT_TRUE(waitForOwnerHeadingTo(kLivingRoomPoint)) << where();
    }
    if (playerAt().z < -2) {
      ASSERT_TRUE(walkTo(glm::vec3(9, 0, -3.5f), {.unseen = true})) << "up the drive: " << where();
    }
    ASSERT_TRUE(walkToMarker({.unseen = true})) << "stuck on the way to " << zone << ": " << where();
    ASSERT_TRUE(runUntil([&] { return shows(kActionButton); }, 1)) << zone;
    ASSERT_TRUE(click(kActionButton));
    frame();
  }
};

TEST_F(ScooterLevel, ScrapingAndPolishingTheScooterAndRidingItOutWinsTheLevel) {
  startLevel(kLevel);
  throughTheStart(false, 20);
  const auto rusty = scooterTexture();
  ASSERT_TRUE(rusty) << "the scooter starts rusty";

  takeMarkedStep("BrushZone", true);
  EXPECT_FALSE(shows(kRoot + "/WireBrush"));
  ASSERT_TRUE(runUntil([&] { return marked() == "ScrapeZone"; }, 1)) << marked();

  // The scraping: the brush dragged over the flakes until the finish button shows.
  takeMarkedStep("ScrapeZone", false);
  ASSERT_TRUE(runUntil([&] { return shows(kRoot + "/ScrapeGame/BrushHolder/WireBrush"); }, 1));
  EXPECT_FALSE(shows("/HUD/Controls"));
  EXPECT_TRUE(tp::NavigationMarker::visibleMarkers().empty()) << "no marker while the mini-game runs";
  const glm::vec3 rest = object(kRoot + "/ScrapeGame/BrushHolder/WireBrush").node().position();
  for (int pass = 0; pass < 4 && !shows(kRoot + "/Level3Canvas/Finish"); ++pass) {
    std::vector<glm::vec3> path = rustLeft();
    for (auto& p : path) p.y = rest.y;
    drag(rest, path, 3);
    run(1.2);
  }
  ASSERT_TRUE(shows(kRoot + "/Level3Canvas/Finish")) << rustLeft().size() << " flakes left";
  const auto& tool = *object(kRoot + "/ScrapeGame/BrushHolder/WireBrush").getComponent<DragRayCast>();
  EXPECT_GT(tool.current, DragRayCast::kDoneAbove);
  ASSERT_TRUE(click(kRoot + "/Level3Canvas/Finish"));
  frame();
  EXPECT_TRUE(shows("/HUD/Controls"));
  EXPECT_FALSE(shows(kRoot + "/Rust")) << "the last flakes fall off";
  ASSERT_TRUE(runUntil([&] { return marked() == "PolisherZone"; }, 1)) << marked();

  takeMarkedStep("PolisherZone", true);
  ASSERT_TRUE(runUntil([&] { return marked() == "PolishZone"; }, 1)) << marked();

  // The polishing: the button held until the bar is full; the scooter shines.
  takeMarkedStep("PolishZone", true);
  ASSERT_TRUE(runUntil([&] { return shows(kRoot + "/Level3Canvas/PolishUi/HoldButton"); }, 1));
  EXPECT_FALSE(shows(kRoot + "/ScrapeGame/BrushHolder/WireBrush")) << "one mini-game at a time";
  holdOn(kRoot + "/Level3Canvas/PolishUi/HoldButton", 3);
  EXPECT_EQ(scooterTexture(), rusty) << "still rusty after 3 s";
  holdOn(kRoot + "/Level3Canvas/PolishUi/HoldButton", 6);
  EXPECT_NE(scooterTexture(), rusty) << "the polish took the rust look off";
  EXPECT_FALSE(shows(kRoot + "/Level3Canvas/PolishUi"));

  // The gleaming scooter, then the ride out.
  ASSERT_TRUE(runUntil([&] { return shows("/CutsceneCanvas"); }, 3));
  EXPECT_FALSE(shows("/Drevvy")) << "the owner is away during the cutscene";
  ASSERT_TRUE(runUntil([&] { return shows("/Player"); }, 10)) << "the middle cutscene ends";
  EXPECT_TRUE(shows("/Drevvy")) << "and the owner patrols again";
  takeMarkedStep("RideZone", false);
  ASSERT_TRUE(runUntil([&] { return shows("/CutsceneCanvas"); }, 1));
  const glm::vec3 parked = object(kRoot + "/Scooter").node().position();
  ASSERT_TRUE(runUntil([&] { return shows("/PanelCanvas/WinPanel"); }, 12)) << errors();
  EXPECT_LT(object(kRoot + "/Scooter").node().position().z, parked.z - 10) << "it rode out to the street";
  expectWon(kLevel);
  EXPECT_EQ(log.errorCount(), 0) << errors();
}

TEST_F(ScooterLevel, WalkingIntoTheOwnersSightLosesTheLevel) {
  startLevel(kLevel);
  throughTheStart(true, 20);
  ASSERT_TRUE(walkIntoTheOwner(90)) << "never caught: " << where();
  expectLost(kLevel);
  EXPECT_EQ(log.errorCount(), 0) << errors();
}

}  // namespace
}  // namespace levels
