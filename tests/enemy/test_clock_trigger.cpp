// SPDX-License-Identifier: MIT
// The clock zone: a "Speed" object passing it fires its events and blinds the enemy.
#include <gtest/gtest.h>

#include "enemy/enemy_scene.h"
#include "interaction/zone_fixture.h"

namespace enemytest {
namespace {

using S = EnemySightNew::states;
using zonetest::ZoneRecorder;

class ClockZone : public EnemyTest {
 protected:
  // The recorder is read through static functions and not through this fixture, so marks left by
  // an earlier test in the same process would be counted here. Clearing them first lets a test
  // expect exactly one "tick".
  ClockZone() { ZoneRecorder::journal().clear(); }
  void startWithClock() {
    start([](tp::Json& scene) {
      add(scene, R"({"id": "zoneRec", "name": "ZoneRec", "components": [{"type": "ZoneRecorder"}]})");
      add(scene, R"({"name": "Clock", "position": [10, 1, -10], "components": [
        {"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]},
        {"type": "ClockEventTrigger", "TriggerEvents": )" + zonetest::marks("tick") + "}]}");
      // Each entry is "name:tag", split at the colon. Both boxes start at z = -16, while the zone
      // around z = -10 reaches from -11 to -9, so neither touches it until roll() moves it.
      for (const char* who : {"Clockwork:Speed", "Ball:Untagged"}) {
        const std::string entry = who, name = entry.substr(0, entry.find(':')), tag = entry.substr(entry.find(':') + 1);
        add(scene, R"({"name": ")" + name + R"(", "tag": ")" + tag + R"(", "position": [10, 1, -16], "components": [
          {"type": "Rigidbody", "isKinematic": true}, {"type": "BoxCollider", "size": [0.5, 0.5, 0.5]}]})");
      }
    });
  }
  /// Moves `name` into the clock zone and runs until the step has seen it there.
  void roll(const std::string& name) {
    object(name).node().setPosition(glm::vec3(10, 1, -10));
    frame();
  }
};

TEST_F(ClockZone, ASpeedObjectFiresTheEventsOnTheNextFrameAndBlindsTheEnemyForThreeSeconds) {
  startWithClock();
  EnemySightNew& e = release();
  // 25 differs from both 0 and 40, so the later checks can tell an untouched range from a blinded
  // one and a restored one.
  e.sightDistance = 25;
  roll("Ball");
  // The events come one frame after an entry, so roll() alone would show no marks even if the ball
  // had set the clock off.
  frame();
  EXPECT_TRUE(ZoneRecorder::marks().empty()) << "only \"Speed\" objects set the clock off";
  roll("Clockwork");
  EXPECT_TRUE(ZoneRecorder::marks().empty()) << "one frame passes first";
  EXPECT_EQ(e.sightDistance, 25);
  frame();
  EXPECT_EQ(ZoneRecorder::marks(), std::vector<std::string>{"tick"});
  EXPECT_EQ(e.sightDistance, 0);
  bool seen = false;
  // The loop must end before the blinding does. At 60 frames a second 150 frames are 2.5 s, and
  // the run(0.5) below then reaches the three seconds.
  for (int i = 0; i < 150; ++i) {
    // The place is worked out again for every frame, because a patrolling enemy moves and turns
    // and a fixed spot would soon stop being in front of it.
    placePlayer(e.node().position() + e.node().forward() * 2.0f);
    frame();
    seen = seen || e.state != S::PATROL;
  }
  EXPECT_FALSE(seen) << "a player right in front is not seen while blinded";
  run(0.5);
  EXPECT_EQ(e.sightDistance, 40);
}

TEST_F(ClockZone, EveryEntryStartsARunOfItsOwn) {
  startWithClock();
  release();
  roll("Clockwork");
  // One frame outside ends the overlap. Without it the second roll() would find the object still
  // in the zone, and no new entry would be reported.
  object("Clockwork").node().setPosition(glm::vec3(10, 1, -16));
  frame();
  roll("Clockwork");
  run(0.1);
  EXPECT_EQ(ZoneRecorder::count("tick"), 2);
}

TEST_F(ClockZone, WithoutALiveEnemyTheEventsStillFireAndOneLineSaysWhy) {
  // release() is left out here, which is what leaves the clock without an enemy to blind. The
  // error is logged once, and the events do not depend on it.
  startWithClock();
  roll("Clockwork");
  run(0.1);
  EXPECT_EQ(ZoneRecorder::marks(), std::vector<std::string>{"tick"});
  EXPECT_EQ(log.errorCount(), 1);
  EXPECT_TRUE(log.contains("Clock/ClockEventTrigger"));
  EXPECT_TRUE(log.contains("no enemy to blind"));
}

}  // namespace
}  // namespace enemytest
