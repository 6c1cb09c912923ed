// SPDX-License-Identifier: MIT
// The finish line that decides the shark race, the hurdle that lets the
// shark drop and the zone that destroys whatever enters it.
#include <gtest/gtest.h>

#include "enemy/door_fixture.h"
#include "enemy/final_trigger.h"
#include "enemy/hurdle_destroy.h"
#include "platform/physics/rigidbody.h"

namespace doortest {
namespace {

// ---- Finaltrigger ----------------------------------------------------------

const std::string kSharks = R"({"name": "PlayerShark", "tag": "SharkFace", "components": [{"type": "BoxCollider"}]},
                               {"name": "OtherShark", "tag": "shark", "components": [{"type": "BoxCollider"}]})";

// Each outcome's event leaves its own mark with ZoneRecorder, so the recorded marks show which
// event ran and how often.
std::string finishLine() {
  return zone("Finish", R"({"type": "Finaltrigger", "winEvent": )" + marks("win") + R"(, "failEvent": )" +
                            marks("fail") + "}");
}

struct RaceCase {
  int count;           // the level's triggerCount when the sharks arrive
  const char* first;   // the shark that crosses first
  const char* second;
  const char* outcome;
};
void PrintTo(const RaceCase& c, std::ostream* os) { *os << c.count << " " << c.first << " then " << c.second; }

class Race : public DoorTest, public ::testing::WithParamInterface<RaceCase> {};

// Both sharks cross in every case, but one mark is expected, so the second crossing must have no
// effect once the race is decided.
TEST_P(Race, TheFirstSharkAcrossDecidesOnceAndTheLineCloses) {
  startWith(finishLine() + "," + kSharks);
  const RaceCase c = GetParam();
  game().triggerCount = c.count;
  enter("Finish", collider(c.first));
  enter("Finish", collider(c.second));
  EXPECT_EQ(ZoneRecorder::marks(), std::vector<std::string>{c.outcome});
  EXPECT_FALSE(zoneOn("Finish")) << "the race is over";
  auto& line = component<Finaltrigger>("Finish");
  // Only the flag of the shark that decided the race is set. A player's shark that was let through
  // undecided leaves no trace here.
  EXPECT_EQ(line.playerShark, std::string(c.outcome) == "win");
  EXPECT_EQ(line.otherShark, std::string(c.outcome) == "fail");
}

// The player's shark wins only at a count of exactly 8. At 7 or 9 it passes without deciding
// anything, the line stays open and the other shark behind it brings the failure.
INSTANTIATE_TEST_SUITE_P(Orders, Race,
                         ::testing::Values(RaceCase{8, "PlayerShark", "OtherShark", "win"},
                                           RaceCase{8, "OtherShark", "PlayerShark", "fail"},
                                           RaceCase{7, "PlayerShark", "OtherShark", "fail"},
                                           RaceCase{9, "PlayerShark", "OtherShark", "fail"}));

TEST_F(DoorTest, ThePlayersSharkBeforeTheEighthTaskPassesAndTheLineStaysOpen) {
  startWith(finishLine() + "," + kSharks);
  game().triggerCount = 7;
  enter("Finish", collider("PlayerShark"));
  EXPECT_TRUE(ZoneRecorder::marks().empty());
  EXPECT_TRUE(zoneOn("Finish"));
  // With the line still open an untagged visitor gets its chance too, and it must be ignored.
  enter("Finish", collider("Hero"));
  EXPECT_TRUE(ZoneRecorder::marks().empty()) << "only the sharks race";
}

/// Both sharks reach the line in the same physics step; the entry reported
/// first (the collider created first) decides.
class PhotoFinish : public DoorTest, public ::testing::WithParamInterface<bool> {};

TEST_P(PhotoFinish, TheEntryReportedFirstInOneStepDecides) {
  const bool playerFirst = GetParam();
  // The sharks wait at z = -5 as small kinematic bodies, so they reach the line only when the test
  // moves them.
  auto shark = [](const char* name, const char* tag) {
    return std::string(R"({"name": ")") + name + R"(", "tag": ")" + tag + R"(", "position": [40, 1, -5], "components": [
      {"type": "Rigidbody", "isKinematic": true}, {"type": "BoxCollider", "size": [0.5, 0.5, 0.5]}]})";
  };
  const std::string player = shark("PlayerShark", "SharkFace"), other = shark("OtherShark", "shark");
  // The order in the scene text is the order in which the colliders are created, and that is what
  // the two cases swap.
  startWith(zone("Finish", R"({"type": "Finaltrigger", "winEvent": )" + marks("win") + R"(, "failEvent": )" +
                               marks("fail") + "}", 40) + "," + (playerFirst ? player + "," + other : other + "," + player));
  game().triggerCount = Finaltrigger::kRaceTriggerCount;
  // Physics first has to see both sharks outside the zone, so that the move below counts as
  // entering it.
  run(0.1);
  // No step runs between the two moves, so the next physics step finds both sharks in the zone at
  // once.
  object("PlayerShark").node().setPosition(glm::vec3(40, 1, 0));
  object("OtherShark").node().setPosition(glm::vec3(40, 1, 0));
  run(0.5);
  EXPECT_EQ(ZoneRecorder::marks(), std::vector<std::string>{playerFirst ? "win" : "fail"});
}

INSTANTIATE_TEST_SUITE_P(Orders, PhotoFinish, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "PlayerSharkFirst" : "OtherSharkFirst"; });

// ---- hurdleDestroy ---------------------------------------------------------

class Hurdle : public DoorTest {
 protected:
  void SetUp() override {
    // The shark hangs in the air, its height and turning frozen.
    startWith(zone("Hurdle", R"({"type": "hurdleDestroy", "shark": "dropShark", "triggerEvent": )" + marks("hurdle") + "}") +
              R"(, {"id": "dropShark", "name": "DropShark", "position": [30, 5, 0], "components": [
                   {"type": "Rigidbody", "constraints": 116}, {"type": "BoxCollider"}]})");
  }
  tp::Rigidbody& body() { return component<tp::Rigidbody>("DropShark"); }
};

TEST_F(Hurdle, ThePlayerReleasesTheSharksHeightKeepingItsOtherFreezesThenTheEventsRun) {
  // Half a second without any entry shows that the freeze really holds the shark up, so the later
  // fall can be put down to the hurdle.
  run(0.5);
  EXPECT_NEAR(object("DropShark").node().position().y, 5, 1e-3) << "held while frozen";
  enter("Hurdle", collider("CrateBox"));
  EXPECT_TRUE(ZoneRecorder::marks().empty());
  enter("Hurdle", player());
  // The whole value is compared: the hold on the height is gone and the rotation is still frozen.
  EXPECT_EQ(body().constraints(), tp::RigidbodyConstraints::FreezeRotation);
  EXPECT_EQ(ZoneRecorder::marks(), std::vector<std::string>{"hurdle"});
  run(0.5);
  // At 9.81 units per second squared half a second of free fall is about 1.2 units, which takes
  // the shark from 5 to about 3.8.
  EXPECT_LT(object("DropShark").node().position().y, 4) << "the shark falls";
}

TEST_F(Hurdle, WithoutItsSharkTheHurdleStopsWithOneLineBeforeItsEvents) {
  // The missing shark has to be noticed before the events run. A mark recorded here would mean
  // that the level went on while the shark still hung in the air.
  component<hurdleDestroy>("Hurdle").shark.reset();
  enter("Hurdle", player());
  EXPECT_EQ(log.errorCount(), 1);
  EXPECT_TRUE(log.contains("Hurdle/hurdleDestroy.onTriggerEnter: shark is not set"));
  EXPECT_TRUE(ZoneRecorder::marks().empty());
}

// ---- DESTROYER -------------------------------------------------------------

TEST_F(DoorTest, TheDestroyerRemovesWhateverEntersIt) {
  startWith(zone("Pit", R"({"type": "DESTROYER"})"));
  enter("Pit", collider("CarBox"));
  enter("Pit", collider("CrateBox"));
  // The frame gives the destruction time to take effect before the objects are looked up by name.
  frame();
  EXPECT_EQ(tp::GameObject::find("CarBox"), nullptr);
  EXPECT_EQ(tp::GameObject::find("CrateBox"), nullptr);
  // This one never entered the pit, so it shows that the destroyer removes only what enters.
  EXPECT_NE(tp::GameObject::find("CycleBox"), nullptr);
}

}  // namespace
}  // namespace doortest
