// SPDX-License-Identifier: MIT
// Zones that count progress in the level's triggerCount and end the activity.
#include <gtest/gtest.h>

#include "interaction/activator.h"
#include "interaction/item_event_trigger.h"
#include "interaction/item_pickup.h"
#include "interaction/trigger_controller.h"
#include "interaction/zone_fixture.h"
#include "platform/physics/shape_colliders.h"
#include "platform/render/particle_system.h"

namespace zonetest {
namespace {

// Builds a zone whose fridge-mode TriggerEvents list marks the zone's own name, so the journal
// shows which zone fired and in what order.
std::string fridgeZone(const std::string& name) {
  return R"({"name": ")" + name + R"(", "components": [{"type": "BoxCollider", "isTrigger": true},
    {"type": "TriggerEnterEvent", "mode": "fridge", "TriggerEvents": )" + marks(name) + "}]}";
}

TEST_F(ZoneTest, AFridgeZoneCountsOnceForACycleOrThePlayerAndHidesAnyShownButton) {
  startWith(fridgeZone("FridgeA") + "," + fridgeZone("FridgeB") +
            R"(, {"name": "Shop", "components": [{"type": "BoxCollider", "isTrigger": true}, {"type": "clothShopEvents"}]})");
  enter("Shop", player());
  ASSERT_TRUE(buttonShown());
  // CycleBox carries the tag "Cycle". Using it here and the player for FridgeB covers both kinds
  // of visitor that count.
  enter("FridgeA", collider("CycleBox"));
  EXPECT_EQ(game().triggerCount, 1);
  EXPECT_FALSE(buttonShown()) << "the fridge task hides the button another zone showed";
  EXPECT_FALSE(component<tp::BoxCollider>("FridgeA").enabled()) << "so it fires once";
  enter("FridgeB", player());
  EXPECT_EQ(game().triggerCount, 2);
  // The fixture's enter() calls the zone's components directly and does not look at whether the
  // collider is enabled, so the switched-off box alone does not hold this contact back. Neither
  // the untagged crate nor the player's exit may move the count from 2.
  enter("FridgeB", collider("CrateBox"));
  leave("FridgeB", player());
  EXPECT_EQ(game().triggerCount, 2);
  EXPECT_EQ(ZoneRecorder::marks(), (std::vector<std::string>{"FridgeA", "FridgeB"}));
}

// The tag "place" makes the entry itself start the placing, with no button press. One placing
// below the last takes waitTime plus waitTime1, 1 + 0.5 = 1.5 seconds, which is what the tests run
// for between entries.
const char* kPlace = R"({"name": "Place", "tag": "place", "components": [{"type": "BoxCollider", "isTrigger": true},
  {"type": "itemEventTrigger", "waitTime": 1, "waitTime1": 0.5, "TriggerEvents": [{"target": "zoneRec", "component": "ZoneRecorder", "op": "Mark", "arg": "placed"}]}]})";

// Four placings raise the count from 0 to 4, each after its waits. The fifth starts with the count
// already at 4 and takes the winning path instead: its list still fires, then come the speech and
// the win panel, and the count is not raised again.
TEST_F(ZoneTest, TheFifthPlacingCongratulatesAndWinsTheLevelWithTheCountLeftAtFour) {
  startWith(kPlace);
  for (int i = 1; i <= 4; ++i) {
    enter("Place", player());
    run(1.5 + kFrame);
    EXPECT_EQ(game().triggerCount, i);
    EXPECT_TRUE(log.contains("trigger" + std::to_string(i)));
  }
  // Drops anything said so far, so that the size check below sees the congratulation alone.
  speech->clear();
  enter("Place", player());
  // The first "trigger4" was written when the fourth placing raised the count to 4, the second
  // when the fifth placing began.
  EXPECT_EQ(log.count("trigger4"), 2) << "the fifth placing writes the count it starts from";
  // The speech is due 3 seconds after the entry: waitTime of 1, then 2 more. This stops one frame
  // short of it, and the next run ends one frame past it.
  run(1 + 2 - kFrame);
  EXPECT_TRUE(speech->spoken().empty());
  run(2 * kFrame);
  ASSERT_EQ(speech->spoken().size(), 1u);
  EXPECT_EQ(speech->spoken()[0].request.text, "Congratulations you have done your work.");
  // The clock stands at 3 seconds plus a frame, so this ends at 7 seconds less a frame, just
  // before the win panel is due. The following three frames carry it past 7.
  run(4 - 2 * kFrame);
  EXPECT_FALSE(object("WinPanel").activeSelf());
  run(3 * kFrame);
  EXPECT_TRUE(object("WinPanel").activeSelf()) << "ActivityCompleted(0) after four more seconds";
  EXPECT_EQ(game().triggerCount, 4);
  EXPECT_EQ(ZoneRecorder::count("placed"), 5);
  run(1 + kFrame);
  EXPECT_EQ(tp::Time::timeScale(), 0) << "the win freezes the game: no later entry can come";
}

TEST_F(ZoneTest, APlacingIsDecidedByTheCountWhenItStarts) {
  startWith(kPlace);
  // Setting the count directly skips the first three placings. Both entries below then start at 3,
  // before either has finished its waits, and each adds one: 3 + 2 = 5. The value 4 is passed
  // without a placing starting on it, so no win follows.
  game().triggerCount = 3;
  enter("Place", player());
  enter("Place", player());  // both read 3: neither is the fifth
  run(2);
  EXPECT_EQ(game().triggerCount, 5);
  enter("Place", player());  // above four: nothing
  // Longer than the 1 + 2 + 4 = 7 seconds that the winning path needs, so a win started by mistake
  // would show by now.
  run(8);
  EXPECT_EQ(ZoneRecorder::count("placed"), 2);
  EXPECT_EQ(game().triggerCount, 5);
  EXPECT_FALSE(object("WinPanel").activeSelf());
}

// Each zone marks "<name>.wait" and "<name>.end" under its own name and has no TriggerEvents list,
// so a zone adds two journal entries at most.
std::string counterZone(const std::string& name, int counter) {
  return R"({"name": ")" + name + R"(", "components": [{"type": "BoxCollider", "isTrigger": true},
    {"type": "triggerController", "waitTime": 1, "counter": )" + std::to_string(counter) + R"(,
     "waitEvent": )" + marks(name + ".wait") + R"(, "endEvents": )" + marks(name + ".end") + "}]}";
}

// All four zones share the level's triggerCount and the counter 3. The first two entries bring it
// to 2 and fire only their wait lists. The third reaches 3, so Z3 fires its wait list after 1
// second and its end list after 2.
TEST_F(ZoneTest, TheTriggerControllerThatReachesItsCounterEndsTheChainAWaitLater) {
  startWith(counterZone("Z1", 3) + "," + counterZone("Z2", 3) + "," + counterZone("Z3", 3) + "," + counterZone("Z4", 3));
  enter("Z1", player());
  enter("Z2", collider("CycleBox"));
  run(1 + kFrame);
  EXPECT_EQ(ZoneRecorder::marks(), (std::vector<std::string>{"Z1.wait", "Z2.wait"}));
  enter("Z3", player());
  run(1 + kFrame);
  EXPECT_EQ(ZoneRecorder::marks().back(), "Z3.wait");
  // With the run before it this reaches 2 seconds less a frame after Z3's entry, so the end list
  // must still be silent. Two more frames take it past the mark.
  run(1 - 2 * kFrame);
  EXPECT_EQ(ZoneRecorder::count("Z3.end"), 0);
  run(2 * kFrame);
  EXPECT_EQ(ZoneRecorder::count("Z3.end"), 1);
  enter("Z4", player());  // above the counter
  run(3);
  // The four entries are Z1.wait, Z2.wait, Z3.wait and Z3.end. Z4 raised the count to 4 and lost
  // its collider, but fired neither list.
  EXPECT_EQ(ZoneRecorder::journal().size(), 4u);
  EXPECT_EQ(game().triggerCount, 4);
  for (const char* z : {"Z1", "Z2", "Z3", "Z4"}) EXPECT_FALSE(component<tp::BoxCollider>(z).enabled()) << z;
}

TEST_F(ZoneTest, OnlyThePlayerOrACycleStartsATriggerController) {
  // With a counter of 1 a single accepted entry would be enough to fire the lists, so an empty
  // journal shows that the car was turned away.
  startWith(counterZone("Z1", 1));
  enter("Z1", collider("CarBox"));
  run(2);
  EXPECT_TRUE(ZoneRecorder::journal().empty());
  EXPECT_TRUE(component<tp::BoxCollider>("Z1").enabled());
}

/// Ten items under "Items", ten waiting buttons, a particle effect.
std::string pickupScene() {
  std::string items, buttons, refs;
  for (int i = 0; i < 10; ++i) {
    items += std::string(i ? "," : "") + R"({"name": "Item)" + std::to_string(i) + R"("})";
    buttons += std::string(i ? "," : "") + R"({"id": "btn)" + std::to_string(i) + R"(", "name": "Btn)" + std::to_string(i) + R"("})";
    refs += std::string(i ? "," : "") + "\"btn" + std::to_string(i) + "\"";
  }
  // The itemPickup JSON names no items, because the component takes them from its children; the
  // buttons are given by id. The particle system does not play on awake, so finding it playing
  // later means that a placing started it.
  return R"({"name": "Items", "components": [{"type": "itemPickup", "otherButns": [)" + refs +
         R"(], "particlez": "sparks", "endEvent": )" + marks("done") + R"(}], "children": [)" + items + "]}," +
         R"({"name": "Buttons", "children": [)" + buttons + "]}," +
         R"({"id": "sparks", "name": "Sparks", "components": [{"type": "ParticleSystem", "playOnAwake": false}]})";
}

struct PickupLevel {
  int level;
  bool itemsShownAtStart;
};

class ItemPickupLevels : public ZoneTest, public ::testing::WithParamInterface<PickupLevel> {};

TEST_P(ItemPickupLevels, HideTheItemsOnLevelsUpToFiveOnly) {
  startWith(pickupScene(), GetParam().level);
  auto& pickup = component<itemPickup>("Items");
  ASSERT_EQ(pickup.item1.size(), 10u);
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(pickup.item1[i].get(), &object("Items/Item" + std::to_string(i))) << "children in order";
    EXPECT_EQ(pickup.item1[i]->activeSelf(), GetParam().itemsShownAtStart) << i;
  }
}

// The values include both sides of the limit, 5 and 6, and both ends of the level range, 0 and 9.
INSTANTIATE_TEST_SUITE_P(Levels, ItemPickupLevels,
                         ::testing::Values(PickupLevel{0, false}, PickupLevel{3, false}, PickupLevel{5, false},
                                           PickupLevel{6, true}, PickupLevel{7, true}, PickupLevel{9, true}));

// Level 3 starts with the items hidden, so each call can be seen to show one. Nine calls handle
// indexes 0 to 8: Item8 is shown and Btn8 hidden, while Item9 and Btn9 are still untouched. The
// tenth call fires the end list.
TEST_F(ZoneTest, ItemPickupPlacesInOrderAndEndsAtTheTenth) {
  startWith(pickupScene(), 3);
  EXPECT_EQ(game().triggerCount, 0);
  auto& pickup = component<itemPickup>("Items");
  for (int i = 0; i < 9; ++i) pickup.itemsPlacing();
  EXPECT_EQ(game().triggerCount, 9);
  EXPECT_TRUE(object("Items/Item8").activeSelf());
  EXPECT_FALSE(object("Items/Item9").activeSelf());
  EXPECT_FALSE(object("Buttons/Btn8").activeSelf());
  EXPECT_TRUE(object("Buttons/Btn9").activeSelf());
  EXPECT_TRUE(component<tp::ParticleSystem>("Sparks").isPlaying());
  EXPECT_TRUE(ZoneRecorder::journal().empty()) << "the ninth does not end";
  pickup.itemsPlacing();
  EXPECT_EQ(ZoneRecorder::marks(), std::vector<std::string>{"done"});
  // The count is 10 while the indexes stop at 9, so this call logs a line and leaves both the
  // count and the journal alone.
  pickup.itemsPlacing();  // no eleventh item
  EXPECT_EQ(game().triggerCount, 10);
  EXPECT_EQ(ZoneRecorder::journal().size(), 1u);
  EXPECT_TRUE(log.contains("no item 10 to place"));
}

// Both arguments are JSON arrays of object ids, written out as text, so a test can pass empty
// lists or lists of unequal length. Taken forms start hidden and waiting forms shown, the state a
// press swaps.
std::string activator(const std::string& foods, const std::string& waiting) {
  return R"({"name": "Shelf", "components": [{"type": "BoxCollider", "isTrigger": true},
      {"type": "Activator", "FoodPickButton": "pick", "PickFoods": )" + foods + R"(, "PickFoodFalse": )" + waiting +
         R"(, "Startevents": )" + marks("start") + R"(, "Endevents": )" + marks("end") + R"(}]},
    {"id": "pick", "name": "PickButton", "active": false, "components": [{"type": "Button"}]},
    {"id": "taken0", "name": "Taken0", "active": false}, {"id": "taken1", "name": "Taken1", "active": false},
    {"id": "wait0", "name": "Wait0"}, {"id": "wait1", "name": "Wait1"})";
}

class ActivatorTest : public ZoneTest {
 protected:
  // Clicks the Activator's own button; the fixture's press() clicks the level's action button
  // instead.
  bool pick() { return tp::UIEvents::click(object("PickButton")); }
  bool pickShown() { return object("PickButton").activeSelf(); }
};

// The first press swaps item 0 and keeps the button. The second swaps the last item, hides the
// button and fires the end list. With nothing left to take, a later press goes straight to the end
// list again, which gives two "end" marks for three presses.
TEST_F(ActivatorTest, TakesOneItemPerPressThenEndsOnEveryPress) {
  startWith(activator(R"(["taken0", "taken1"])", R"(["wait0", "wait1"])"));
  EXPECT_EQ(ZoneRecorder::marks(), std::vector<std::string>{"start"});
  enter("Shelf", player());
  ASSERT_TRUE(pickShown());
  EXPECT_TRUE(buttonShown()) << "its own button, not the level's";
  ASSERT_TRUE(pick());
  EXPECT_TRUE(object("Taken0").activeSelf());
  EXPECT_FALSE(object("Wait0").activeSelf());
  EXPECT_TRUE(pickShown());
  ASSERT_TRUE(pick());
  EXPECT_FALSE(pickShown());
  EXPECT_EQ(ZoneRecorder::marks(), (std::vector<std::string>{"start", "end"}));
  enter("Shelf", player());
  ASSERT_TRUE(pick());
  EXPECT_EQ(ZoneRecorder::marks(), (std::vector<std::string>{"start", "end", "end"}));
  EXPECT_EQ(log.count("PressButton"), 3);
}

TEST_F(ActivatorTest, APressWhileTheWaitingFormIsHiddenChangesNothing) {
  startWith(activator(R"(["taken0", "taken1"])", R"(["wait0", "wait1"])"));
  // A press takes an item only while its waiting form is active. Hidden beforehand, Wait0 blocks
  // the swap, and the press does not move on to item 1 or to the end list.
  object("Wait0").setActive(false);
  enter("Shelf", player());
  ASSERT_TRUE(pick());
  EXPECT_FALSE(object("Taken0").activeSelf());
  EXPECT_TRUE(pickShown());
  EXPECT_EQ(ZoneRecorder::marks(), std::vector<std::string>{"start"});
  leave("Shelf", player());
  EXPECT_FALSE(pickShown());
}

TEST_F(ActivatorTest, WithNoItemsTheFirstPressEnds) {
  startWith(activator("[]", "[]"));
  enter("Shelf", player());
  ASSERT_TRUE(pick());
  EXPECT_FALSE(pickShown());
  EXPECT_EQ(ZoneRecorder::marks(), (std::vector<std::string>{"start", "end"}));
}

// Two taken forms face one waiting form. The first press works; the second finds no partner for
// item 1 and stops with one error, before Taken1 is shown or the button is hidden.
TEST_F(ActivatorTest, MissingWaitingFormsStopThePressWithOneLine) {
  startWith(activator(R"(["taken0", "taken1"])", R"(["wait0"])"));
  enter("Shelf", player());
  ASSERT_TRUE(pick());
  pick();
  EXPECT_EQ(log.errorCount(), 1);
  EXPECT_FALSE(object("Taken1").activeSelf());
  EXPECT_TRUE(pickShown());
}

}  // namespace
}  // namespace zonetest
