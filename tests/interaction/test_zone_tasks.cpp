// SPDX-License-Identifier: MIT
// Each zone kind's task: the order of its event lists and the waits between them.
#include <gtest/gtest.h>

#include "interaction/trigger_controller.h"
#include "interaction/zone_fixture.h"
#include "platform/physics/shape_colliders.h"

namespace zonetest {
namespace {

// One expected journal entry. The time is counted in game time from the entry or press that starts
// the task, not from the previous step.
struct Step {
  double at;  // seconds after the task starts
  const char* what;
};

// One zone kind and the journal it should produce. The list must not be empty, since the tests
// read its last step to decide how long to run, and its first step must be "T" at 0, which the
// pause test relies on. The name becomes part of the test's name, so it must be unique and made of
// letters and digits.
struct TaskCase {
  const char* name;
  std::string zone;  // the object "Zone"
  bool byButton;     // the player's entry offers the button (else it runs the task)
  std::vector<Step> expected;
};

// Takes the component as a finished JSON object and puts it after the trigger collider. The tag
// matters to itemEventTrigger, where "c4" offers the button and "place" runs at once.
std::string zoneObject(const std::string& tag, const std::string& component) {
  return R"({"name": "Zone", "tag": ")" + tag + R"(", "components": [{"type": "BoxCollider", "isTrigger": true}, )" +
         component + "]}";
}

// Expected times add up along the chain: NumberedItemZone waits 1 and then 0.5, so "A" falls at
// 1.5. ClothShop fires "W" and "W1" together at 1 second, whatever its waitTime1 of 5. The trigger
// controller has a counter of 1, so its first entry reaches the end list, one further waitTime
// after "W", at 2.
std::vector<TaskCase> taskCases() {
  return {
      {"GenericZone",
       zoneObject("Untagged", R"({"type": "TriggerEnterEvent", "waitTime": 1.5, "TriggerEvents": )" + marks("T") +
                                  R"(, "waitEvent": )" + marks("W") + "}"),
       true,
       {{0, "T"}, {1.5, "W"}}},
      {"FridgeZone",
       zoneObject("Untagged", R"({"type": "TriggerEnterEvent", "mode": "fridge", "waitTime": 0.5, "TriggerEvents": )" +
                                  marks("T") + R"(, "waitEvent": )" + marks("W") + "}"),
       false,
       {{0, "T"}, {0.5, "W"}}},
      {"ClothShop",
       zoneObject("Untagged", R"({"type": "clothShopEvents", "waitTime": 1, "waitTime1": 5, "TriggerEvents": )" +
                                  marks("T") + R"(, "waitEvent": )" + marks("W") + R"(, "waitEvents1": )" + marks("W1") + "}"),
       true,
       {{0, "T"}, {1, "W"}, {1, "W1"}}},
      {"NumberedItemZone",
       zoneObject("c4", R"({"type": "itemEventTrigger", "waitTime": 1, "waitTime1": 0.5, "TriggerEvents": )" + marks("T") +
                            R"(, "waitEvent": )" + marks("W") + R"(, "afterWaitEvent": )" + marks("A") + "}"),
       true,
       {{0, "T"}, {1, "W"}, {1.5, "A"}}},
      {"PlacingBelowTheLast",
       zoneObject("place", R"({"type": "itemEventTrigger", "waitTime": 0.5, "waitTime1": 1, "TriggerEvents": )" + marks("T") +
                               R"(, "waitEvent": )" + marks("W") + R"(, "afterWaitEvent": )" + marks("A") + "}"),
       false,
       {{0, "T"}, {0.5, "W"}, {1.5, "A"}}},
      {"TriggerControllerAtItsCounter",
       zoneObject("Untagged", R"({"type": "triggerController", "waitTime": 1, "counter": 1, "TriggerEvents": )" + marks("T") +
                                  R"(, "waitEvent": )" + marks("W") + R"(, "endEvents": )" + marks("E") + "}"),
       false,
       {{0, "T"}, {1, "W"}, {2, "E"}}},
  };
}

class ZoneTasks : public ZoneTest, public ::testing::WithParamInterface<TaskCase> {};

TEST_P(ZoneTasks, FireTheirListsInOrderWithTheirWaits) {
  const TaskCase& c = GetParam();
  startWith(c.zone);
  enter("Zone", player());
  if (c.byButton) {
    EXPECT_TRUE(ZoneRecorder::journal().empty()) << "the entry only offers the button";
    // A second passes between the offer and the press, so a task that counted its waits from the
    // entry would miss the expected times.
    run(1);
    ASSERT_TRUE(press());
  }
  const double start = tp::Time::time();
  // Runs a second past the last step, so that a surplus entry would show in the size check.
  run(c.expected.back().at + 1);
  const auto& seen = ZoneRecorder::journal();
  ASSERT_EQ(seen.size(), c.expected.size());
  for (size_t i = 0; i < seen.size(); ++i) {
    EXPECT_EQ(seen[i].what, c.expected[i].what);
    // Waits end on frame boundaries, so a step may be off by up to one frame; the tiny extra term
    // absorbs rounding.
    EXPECT_NEAR(seen[i].time - start, c.expected[i].at, kFrame + 1e-9) << seen[i].what;
  }
}

TEST_P(ZoneTasks, StandStillWhileTheGameIsPaused) {
  const TaskCase& c = GetParam();
  startWith(c.zone);
  enter("Zone", player());
  if (c.byButton) ASSERT_TRUE(press());
  // "T" has already fired during the entry or the press. Everything after it waits on game time,
  // so running for the full length of the task while paused must add nothing, and the same run
  // after resuming must complete the list.
  tp::Time::setTimeScale(0);
  run(c.expected.back().at + 1);
  EXPECT_EQ(ZoneRecorder::marks(), std::vector<std::string>{"T"});
  tp::Time::setTimeScale(1);
  run(c.expected.back().at + 1);
  EXPECT_EQ(ZoneRecorder::journal().size(), c.expected.size());
}

INSTANTIATE_TEST_SUITE_P(Kinds, ZoneTasks, ::testing::ValuesIn(taskCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// The first press is at 0 and the second at 0.5, so their "W" marks are due at 1 and 1.5. The
// checks come a frame after each, and would fail if the second press restarted or replaced the
// first task's wait.
TEST_F(ZoneTest, TwoPressesRunTwoIndependentTasks) {
  startWith(zoneObject("c1", R"({"type": "itemEventTrigger", "waitTime": 1, "TriggerEvents": )" + marks("T") +
                                 R"(, "waitEvent": )" + marks("W") + "}"));
  enter("Zone", player());
  ASSERT_TRUE(press());
  run(0.5);
  enter("Zone", player());
  ASSERT_TRUE(press());
  run(0.5 + kFrame);
  EXPECT_EQ(ZoneRecorder::marks(), (std::vector<std::string>{"T", "T", "W"}));
  run(0.5);
  EXPECT_EQ(ZoneRecorder::marks(), (std::vector<std::string>{"T", "T", "W", "W"}));
}

TEST_F(ZoneTest, TriggerControllerRunsByCallWithoutAnEntryAndResetsANode) {
  startWith(zoneObject("Untagged", R"({"type": "triggerController", "counter": 5, "TriggerEvents": )" + marks("T") + "}") +
            R"(, {"id": "moved", "name": "Moved", "position": [3, 4, 5]})");
  auto& zone = component<triggerController>("Zone");
  // No frame runs between this call and the check, so "T" has to fire inside the call itself. The
  // counter of 5 keeps the end list out of reach.
  zone.callCoRoutine();
  EXPECT_EQ(ZoneRecorder::marks(), std::vector<std::string>{"T"});
  EXPECT_TRUE(component<tp::BoxCollider>("Zone").enabled()) << "only an entry switches the zone off";
  // The node starts at (3, 4, 5), so a zero position can only come from the reset.
  zone.TransformReset(&object("Moved").node());
  EXPECT_EQ(object("Moved").node().position(), glm::vec3(0));
}

}  // namespace
}  // namespace zonetest
