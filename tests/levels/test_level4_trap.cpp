// SPDX-License-Identifier: MIT
// Level index 3, the trap: three trap parts picked up round the house, the
// trap wired by holding a button, a wind-up toy car sent at the alarm clock,
// the owner shocked on the plate, and the kid out of the back door.
#include "camera/camera_shake.h"
#include "levels/level_walker.h"

namespace levels {
namespace {

constexpr int kLevel = 3;
// The owner's route points, by index.
constexpr int kToStudy = 1, kToKitchen = 2, kToLivingRoom = 3, kToHallFront = 4;
const std::string kRoot = "/Activities/Level4";

class TrapLevel : public LevelWalker {
 protected:
  /// Walks into the marked zone once the owner's round has just turned
  /// towards his point `heading` (out of the room the zone lies in).
  void reachMarked(const std::string& zone, int heading) {
    ASSERT_EQ(marked(), zone);
    ASSERT_TRUE(waitForOwnerHeadingTo(heading)) << where();
    ASSERT_TRUE(walkToMarker({.unseen = true})) << "stuck on the way to " << zone << ": " << where();
  }
};

TEST_F(TrapLevel, ThreePartsAWiredTrapAndTheToyCarShockTheOwnerAndTheKidSlipsOut) {
  startLevel(kLevel);
  throughTheStart(false, 20);
  GameManager& game = *GameManager::instance;
  ASSERT_EQ(game.triggerCount, 0);

  // The three trap parts: walking into each zone takes the part.
  // His round: the trap spot, the study, the kitchen, the living room, the hall's
  // front end. The kid goes into each room once he has left it for the next.
  const char* const parts[] = {"PartBattery", "PartClock", "PartTray"};
  const char* const props[] = {"/Battery", "/AlarmClock", "/Tray"};
  const int leaving[] = {kToLivingRoom, kToHallFront, kToStudy};
  for (int i = 0; i < 3; ++i) {
    reachMarked(parts[i], leaving[i]);
    ASSERT_TRUE(runUntil([&] { return game.triggerCount == i + 1; }, 2)) << parts[i];
    EXPECT_FALSE(shows(kRoot + props[i]));
    run(0.6);
  }
  ASSERT_TRUE(runUntil([&] { return marked() == "TrapZone"; }, 2)) << "the third part opens the trap step: " << marked();

  // The wiring: the hold button until the bar is full.
  reachMarked("TrapZone", kToKitchen);
  ASSERT_TRUE(runUntil([&] { return shows(kActionButton); }, 1));
  ASSERT_TRUE(click(kActionButton));
  ASSERT_TRUE(runUntil([&] { return shows(kRoot + "/Level4Canvas/TrapUi/HoldButton"); }, 1));
  EXPECT_FALSE(shows("/HUD/Controls"));
  holdOn(kRoot + "/Level4Canvas/TrapUi/HoldButton", 2);
  EXPECT_FALSE(shows(kRoot + "/TrapSet")) << "half wired";
  holdOn(kRoot + "/Level4Canvas/TrapUi/HoldButton", 4);
  ASSERT_TRUE(shows(kRoot + "/TrapSet"));
  EXPECT_TRUE(shows("/HUD/Controls"));

  // The toy car rolls into the clock zone: the alarm rings and the owner comes running.
  ASSERT_TRUE(runUntil([&] { return marked() == "ToyZone"; }, 2)) << marked();
  ASSERT_EQ(marked(), "ToyZone");
  ASSERT_TRUE(walkToMarker({.unseen = true})) << where();
  ASSERT_TRUE(runUntil([&] { return shows(kActionButton); }, 1));
  ASSERT_TRUE(click(kActionButton));
  const glm::vec3 clock = object(kRoot + "/TrapSet/Clock").node().position();
  ASSERT_TRUE(runUntil([&] { return EnemySightNew::inst->Alarm; }, 6)) << "the car never reached the clock";
  EXPECT_LT(flat(object(kRoot + "/ToyCar").node().position() - clock), 1.0f) << "the car set the clock off as it reached it";
  EXPECT_EQ(EnemySightNew::inst->AlarmTarget.get(), &object(kRoot + "/TrapSet/Clock").node());
  EXPECT_NE(object(kRoot + "/TrapSet/Clock").node().localScale(), glm::vec3(1)) << "the clock rings";

  // The owner walks into the trap, and is down when the cutscene ends.
  ASSERT_TRUE(runUntil([&] { return shows("/CutsceneCanvas"); }, 3));
  ASSERT_TRUE(runUntil([&] { return shows("/Player"); }, 10)) << "the hit cutscene ends";
  EXPECT_EQ(EnemySightNew::inst->state, S::EShock);
  EXPECT_LT(flat(EnemySightNew::inst->node().position() - clock), 0.5f) << "he lies on the plate";
  EXPECT_TRUE(shows(kRoot + "/ShockShake")) << "the zap shakes the camera";
  run(1);
  EXPECT_FALSE(shows(kRoot + "/ShockShake"));

  // Slip past him and out of the back door.
  ASSERT_EQ(marked(), "ExitZone");
  ASSERT_TRUE(walkToMarker({.unseen = true})) << where();
  ASSERT_TRUE(runUntil([&] { return shows(kActionButton); }, 1));
  ASSERT_TRUE(click(kActionButton));
  ASSERT_TRUE(runUntil([&] { return shows("/CutsceneCanvas"); }, 1));
  ASSERT_TRUE(runUntil([&] { return shows("/PanelCanvas/WinPanel"); }, 10)) << errors();
  expectWon(kLevel);
  EXPECT_EQ(log.errorCount(), 0) << errors();
}

TEST_F(TrapLevel, WalkingIntoTheOwnersSightLosesTheLevel) {
  startLevel(kLevel);
  throughTheStart(true, 20);
  ASSERT_TRUE(walkIntoTheOwner(90)) << "never caught: " << where();
  expectLost(kLevel);
  EXPECT_EQ(log.errorCount(), 0) << errors();
}

}  // namespace
}  // namespace levels
