// SPDX-License-Identifier: MIT
// How each kind of door offers its button, what a press does to its
// animation, and what objects other than the player do to it.
#include <gtest/gtest.h>

#include "enemy/door_handler.h"
#include "enemy/door_open_close.h"
#include "enemy/house_door_controller.h"
#include "enemy/new_door_controller.h"
#include "enemy/door_fixture.h"
#include "interaction/action_button_zone.h"
#include "interaction/action_label.h"

namespace doortest {
namespace {

// ---- HouseDoorController -------------------------------------------------

class FrontDoor : public DoorTest {
 protected:
  // Both buttons are hidden after loading, so a button that is shown later in a test was shown by
  // an offer. The racer gets no place of its own: the tests report it to the zone with enter() and
  // leave().
  void SetUp() override {
    startWith(door("Front", 20) + "," +
              zone("FrontZone",
                   R"({"type": "HouseDoorController", "DoorAnimator": "FrontLeaf"}, {"type": "ActionLabel", "text": "Open door"})",
                   20) + "," +
              R"({"name": "Racer", "tag": "Speed", "components": [{"type": "BoxCollider"}]})");
    ActionButtonZone::hide(doorButton());
    ActionButtonZone::hide(button());
  }
  HouseDoorController& controller() { return component<HouseDoorController>("FrontZone"); }
  tp::Collider& racer() { return collider("Racer"); }
  tp::BoxCollider& leafBox() { return component<tp::BoxCollider>("Front/Leaf"); }
};

TEST_F(FrontDoor, StartsClosedOnTheLevelsDoorButton) {
  EXPECT_TRUE(controller().Closed);
  EXPECT_FALSE(controller().open);
  EXPECT_EQ(controller().ActionBtn.get(), game().DoorBtn.get());
}

TEST_F(FrontDoor, ThePlayerIsOfferedTheDoorButtonAndLeavingHidesIt) {
  enter("FrontZone", collider("CrateBox"));
  EXPECT_FALSE(doorButtonShown());
  enter("FrontZone", player());
  EXPECT_TRUE(doorButtonShown());
  // One listener means one press runs the door's action once. A second binding would start two
  // sequences from a single press.
  EXPECT_EQ(doorButton().onClick.listenerCount(), 1u);
  EXPECT_FALSE(buttonShown()) << "the action button is not the door's";
  leave("FrontZone", player());
  EXPECT_FALSE(doorButtonShown());
}

TEST_F(FrontDoor, APressHidesTheButtonThenOpensTheDoorWithTheZoneOffWhileItSwings) {
  enter("FrontZone", player());
  ASSERT_TRUE(pressDoorButton());
  EXPECT_FALSE(doorButtonShown());
  // The press hides the button at once but only starts the sequence. The zone and the animation
  // change in the next frame, so these two lines must come before frame().
  EXPECT_TRUE(zoneOn("FrontZone")) << "the swing starts on the next frame";
  EXPECT_EQ(stateOf("Front/Leaf"), "Closed");
  frame();
  EXPECT_FALSE(zoneOn("FrontZone"));
  // DoorMain is the state of the opening swing and DoorMain1 that of the closing one. The animator
  // stays in either after the swing is over, so a door that was shut again reports DoorMain1 and
  // not "Closed".
  EXPECT_EQ(stateOf("Front/Leaf"), "DoorMain");
  EXPECT_TRUE(controller().open);
  // The two runs bracket the moment the zone comes back: still off about 1.4 s after the swing
  // began, on again by about 1.6 s.
  run(1.4);
  EXPECT_FALSE(zoneOn("FrontZone"));
  run(0.2);
  EXPECT_TRUE(zoneOn("FrontZone"));
  EXPECT_EQ(stateOf("Front/Leaf"), "DoorMain") << "an opened door stays open";
  EXPECT_NEAR(yaw("Front/Leaf"), 90, 0.5) << "the leaf really turned";
}

TEST_F(FrontDoor, WhileTheDoorStandsOpenThePlayerIsNotOfferedTheButton) {
  // The player's body is really put into the zone here instead of being reported with enter().
  // That is needed because the zone, once switched on again, has to find somebody inside by
  // itself.
  object("Hero").node().setPosition(glm::vec3(20, 0, -1.2f));
  run(0.1);
  ASSERT_TRUE(doorButtonShown()) << "the physics step told the zone";
  EXPECT_EQ(doorButtonLabel(), "Open door");
  ASSERT_TRUE(pressDoorButton());
  // 1.6 s outlasts the swing, so the zone is on again and has had the chance to notice the player
  // who never left it.
  run(1.6);
  ASSERT_TRUE(zoneOn("FrontZone"));
  EXPECT_FALSE(doorButtonShown()) << "noticed anew, the player is not offered a press that only opens an open door";
  // The same rule is checked once more through a plain exit and entry, without the zone being
  // switched off in between.
  leave("FrontZone", player());
  enter("FrontZone", player());
  EXPECT_FALSE(doorButtonShown());
  EXPECT_EQ(stateOf("Front/Leaf"), "DoorMain");
}

TEST_F(FrontDoor, OnceASpeedObjectHasShutTheDoorAPlayerStillInsideIsOfferedTheButtonAgain) {
  object("Hero").node().setPosition(glm::vec3(20, 0, -1.2f));
  run(0.1);
  ASSERT_TRUE(pressDoorButton());
  // Two seconds are more than the opening swing takes. The zone must be on and the door at rest
  // before the racer arrives, so that the racer meets an open door and shuts it.
  run(2);
  ASSERT_FALSE(doorButtonShown());
  enter("FrontZone", racer());
  // As with opening, the zone is still off after 1.4 s and back by 1.6 s. The button can return
  // only with the zone, since the player's body has not moved.
  run(1.4);
  EXPECT_FALSE(doorButtonShown()) << "the zone is off while the door swings shut";
  run(0.2);
  EXPECT_EQ(stateOf("Front/Leaf"), "DoorMain1");
  EXPECT_TRUE(doorButtonShown()) << "the zone, switched on again, notices the player anew";
  ASSERT_TRUE(pressDoorButton());
  frame();
  EXPECT_EQ(stateOf("Front/Leaf"), "DoorMain") << "and the press opens the door again";
}

TEST_F(FrontDoor, ASpeedObjectLeavingShutsADoorThePlayerOpenedSoTheButtonComesBack) {
  enter("FrontZone", player());
  ASSERT_TRUE(pressDoorButton());
  run(2);
  // No enter() for the racer comes before this. The exit alone shuts the door, and it does so
  // within the call: the state is checked without a frame in between.
  leave("FrontZone", racer());
  EXPECT_EQ(stateOf("Front/Leaf"), "DoorMain1");
  EXPECT_FALSE(controller().open);
  leave("FrontZone", player());
  enter("FrontZone", player());
  EXPECT_TRUE(doorButtonShown());
}

TEST_F(FrontDoor, ASpeedObjectClosesTheDoorThePlayerOpened) {
  enter("FrontZone", player());
  pressDoorButton();
  run(2);
  enter("FrontZone", racer());
  // The leaf becomes a trigger within the entry call, while the closing swing waits for the next
  // frame. This order lets the racer pass before the leaf has moved at all.
  EXPECT_TRUE(leafBox().isTrigger()) << "the leaf lets the racer through";
  frame();
  EXPECT_EQ(stateOf("Front/Leaf"), "DoorMain1");
  EXPECT_FALSE(controller().open);
  EXPECT_FALSE(zoneOn("FrontZone"));
  // The run goes past the end of the swing to show that nothing follows it. This differs from a
  // racer at a closed door, whose sequence has a second swing after six seconds.
  run(1.6);
  EXPECT_TRUE(zoneOn("FrontZone"));
  EXPECT_EQ(stateOf("Front/Leaf"), "DoorMain1") << "closed for good, not opened again";
}

TEST_F(FrontDoor, ASpeedObjectOpensAClosedDoorForSixSecondsThenItCloses) {
  enter("FrontZone", racer());
  frame();
  EXPECT_EQ(stateOf("Front/Leaf"), "DoorMain");
  EXPECT_FALSE(controller().Closed);
  EXPECT_FALSE(zoneOn("FrontZone"));
  // This log line comes from the sequence that opens a closed door for a racer. The test with two
  // racers counts it to find out how many sequences got that far.
  EXPECT_TRUE(log.contains("open: false"));
  // The door is still open at about 5.9 s and closing by about 6.1 s. The zone stays off through
  // the wait and the closing swing, and is on again after two more seconds.
  run(5.9);
  EXPECT_EQ(stateOf("Front/Leaf"), "DoorMain");
  run(0.2);
  EXPECT_EQ(stateOf("Front/Leaf"), "DoorMain1");
  EXPECT_FALSE(zoneOn("FrontZone"));
  run(2);
  EXPECT_TRUE(zoneOn("FrontZone"));
}

TEST_F(FrontDoor, ASpeedObjectLeavingClosesTheDoorAndHidesTheButtonEvenWithThePlayerInside) {
  enter("FrontZone", player());
  enter("FrontZone", racer());
  EXPECT_TRUE(leafBox().isTrigger());
  // The exit undoes the entry's trigger flag, shuts the door and hides the button in a single
  // call. It does not ask whether the player is still inside, so the button goes although nobody
  // reported the player leaving.
  leave("FrontZone", racer());
  EXPECT_FALSE(leafBox().isTrigger()) << "the leaf is solid again";
  EXPECT_EQ(stateOf("Front/Leaf"), "DoorMain1");
  EXPECT_FALSE(doorButtonShown());
}

TEST_F(FrontDoor, TwoSpeedObjectsInQuickSuccessionRunTwoSequencesSideBySide) {
  enter("FrontZone", racer());
  enter("FrontZone", racer());
  frame();
  // The first opens the door (clearing Closed); the second then finds it not closed and ends.
  EXPECT_EQ(stateOf("Front/Leaf"), "DoorMain");
  // Two sequences were started, but the line is written once, because the second run ended before
  // it came to the opening part.
  EXPECT_EQ(log.count("open: false"), 1);
}

TEST_F(FrontDoor, ADoorWithoutALeafColliderStillOpensForSpeed) {
  // The frame gives the destruction time to complete, so the racer's entry and exit both meet a
  // leaf without a collider.
  tp::GameObject::destroy(leafBox());
  frame();
  enter("FrontZone", racer());
  frame();
  EXPECT_EQ(stateOf("Front/Leaf"), "DoorMain");
  leave("FrontZone", racer());
  EXPECT_EQ(stateOf("Front/Leaf"), "DoorMain1");
  // A missing leaf collider is accepted in silence: the swing runs and nothing is logged. A
  // missing DoorAnimator, in the next test, is reported as an error.
  EXPECT_EQ(log.errorCount(), 0);
}

TEST_F(FrontDoor, ADoorWithoutItsAnimatorStopsThatCallWithOneLineNamingTheField) {
  // The error is expected straight after enter(), without a frame, so the field is checked in the
  // entry call itself. The player's entry afterwards logs nothing that this test waits for and
  // still offers the button, which shows that the component goes on working.
  controller().DoorAnimator.reset();
  enter("FrontZone", racer());
  EXPECT_EQ(log.errorCount(), 1);
  EXPECT_TRUE(log.contains("FrontZone/HouseDoorController.onTriggerEnter: DoorAnimator is not set"));
  enter("FrontZone", player());
  EXPECT_TRUE(doorButtonShown()) << "the game goes on";
}

// ---- DoorOpenClose -------------------------------------------------------

std::string toggleDoor(const std::string& mode) {
  // The components are written without the surrounding brackets, so that zone() can place them
  // beside its own. The AudioSource sits on the zone, and with playOnAwake off the list of played
  // sounds starts empty and holds just what the swings add.
  return R"({"type": "DoorOpenClose", "door": "RoomLeaf", "dooropen": "door_open", "doorclose": "door_close",
             "fridgeButton": "fridgeBtn", "mode": ")" + mode + R"("}, {"type": "AudioSource", "playOnAwake": false},
            {"type": "ActionLabel", "text": "Open door", "whileOpen": "Close door"})";
}

class ToggleDoor : public DoorTest {
 protected:
  /// `extra`: more scene objects, if any.
  void startIn(const std::string& mode, const std::string& extra = "") {
    // Each test calls this itself, since the mode and the extra objects differ from test to test.
    // The fridge button starts inactive, so finding it active later proves that the zone offered
    // it.
    startWith(door("Room", 20) + "," + zone("RoomZone", toggleDoor(mode), 20) + "," +
              R"({"id": "fridgeBtn", "name": "FridgeButton", "active": false, "components": [{"type": "Button"}]})" +
              (extra.empty() ? "" : "," + extra));
    ActionButtonZone::hide(button());
  }
  DoorOpenClose& controller() { return component<DoorOpenClose>("RoomZone"); }
  // This door is driven by an animator bool that changes within the press. The tests can therefore
  // read it straight away, without a frame, and need to run time only when they look at the leaf's
  // angle.
  bool openBool() { return animator("Room/Leaf").getBool("Open"); }
  tp::GameObject& fridgeButton() { return object("FridgeButton"); }
};

TEST_F(ToggleDoor, TheActionButtonTogglesTheDoorWithItsSounds) {
  startIn("generic");
  enter("RoomZone", player());
  ASSERT_TRUE(buttonShown());
  ASSERT_TRUE(press());
  EXPECT_TRUE(openBool());
  EXPECT_TRUE(controller().doorstate);
  ASSERT_TRUE(press());
  EXPECT_FALSE(openBool());
  EXPECT_FALSE(controller().doorstate);
  // The clips are compared in order, so the check also rules out a sound played twice or the
  // closing sound on an opening swing.
  EXPECT_EQ(played("RoomZone"), (std::vector<std::string>{"door_open", "door_close"}));
  EXPECT_TRUE(buttonShown()) << "the same button goes on toggling";
  leave("RoomZone", player());
  EXPECT_FALSE(buttonShown());
}

TEST_F(ToggleDoor, TheOpenBoolSwingsTheLeafOpenAndBack) {
  startIn("generic");
  // The toggle is called directly, with nobody in the zone and no button offered: the swing itself
  // depends on neither. 1.3 s is enough for the leaf to finish each way.
  controller().doorcloseopen();
  run(1.3);
  EXPECT_NEAR(yaw("Room/Leaf"), 90, 0.5);
  controller().doorcloseopen();
  run(1.3);
  EXPECT_NEAR(yaw("Room/Leaf"), 0, 0.5);
}

TEST_F(ToggleDoor, ASwingLeavesTheLabelOfAnotherZoneThatOfferedTheButtonSince) {
  startIn("generic", R"({"name": "Shelf", "components": [{"type": "ActionLabel", "text": "Take the books"}]})");
  enter("RoomZone", player());
  ASSERT_EQ(buttonLabel(), "Open door");
  // The shelf takes over the button while the player is still reported inside the room's zone. A
  // swing refreshes the door's label, so it must first find out whether the button still carries
  // it; otherwise the shelf's text would be replaced.
  ActionButtonZone::offer(button(), component<ActionLabel>("Shelf"), [] {});
  controller().doorOpen();
  EXPECT_EQ(buttonLabel(), "Take the books");
}

TEST_F(ToggleDoor, InFridgeModeTheFridgesOwnButtonIsOfferedAndGoesWithThePlayer) {
  startIn("fridge");
  enter("RoomZone", player());
  EXPECT_FALSE(buttonShown());
  ASSERT_TRUE(fridgeButton().activeSelf());
  // The fridge button is a separate object, so it is clicked by name through the UI events.
  // press() is kept for the shared action button, which stays hidden in this mode.
  ASSERT_TRUE(tp::UIEvents::click(fridgeButton()));
  EXPECT_TRUE(openBool());
  leave("RoomZone", player());
  EXPECT_FALSE(fridgeButton().activeSelf());
}

TEST_F(ToggleDoor, OnlyThePlayerIsOfferedTheButton) {
  startIn("generic");
  // None of the three is reported as leaving, so an offer made to any one of them would still be
  // visible after the loop.
  for (const char* other : {"CycleBox", "CarBox", "CrateBox"}) enter("RoomZone", collider(other));
  EXPECT_FALSE(buttonShown());
}

TEST_F(ToggleDoor, DirectOpenAndCloseKeepTheToggleInStepSoEveryPressMovesTheDoor) {
  startIn("generic");
  controller().doorOpen();
  EXPECT_TRUE(openBool());
  EXPECT_TRUE(controller().doorstate);
  controller().doorcloseopen();
  EXPECT_FALSE(openBool()) << "a door opened by a level's event list shuts at the first press";
  // The door is already shut at this point. doorClose() still plays its sound and leaves doorstate
  // false, which is why door_close stands twice in a row in the list below.
  controller().doorClose();
  EXPECT_FALSE(controller().doorstate);
  // The direct calls must set doorstate as well as the animator. If doorClose() left it true, this
  // press would shut a shut door instead of opening it.
  controller().doorcloseopen();
  EXPECT_TRUE(openBool());
  EXPECT_EQ(played("RoomZone"), (std::vector<std::string>{"door_open", "door_close", "door_close", "door_open"}));
}

TEST_F(ToggleDoor, TheButtonSaysWhetherAPressOpensOrShutsTheDoor) {
  startIn("generic");
  enter("RoomZone", player());
  EXPECT_EQ(buttonLabel(), "Open door");
  ASSERT_TRUE(press());
  EXPECT_EQ(buttonLabel(), "Close door");
  ASSERT_TRUE(press());
  EXPECT_EQ(buttonLabel(), "Open door");
  // The swing comes from outside the button, so the label has to be refreshed by the swing and not
  // just by the press.
  controller().doorOpen();
  EXPECT_EQ(buttonLabel(), "Close door") << "a swing from an event list while the player is there";
  leave("RoomZone", player());
  // These two swings happen with nobody in the zone. The next offer has to take its text from the
  // door's present state, not from the label last shown.
  controller().doorClose();
  controller().doorOpen();
  enter("RoomZone", player());
  EXPECT_EQ(buttonLabel(), "Close door") << "offered at a door that stands open";
}

TEST_F(ToggleDoor, AToggleWithoutItsDoorStopsWithOneLineNamingTheField) {
  startIn("generic");
  controller().door.reset();
  enter("RoomZone", player());
  // The click itself succeeds, since the button was offered and had its listener. The failure
  // comes later, inside the toggle, and doorstate must not change before the missing door is
  // noticed.
  ASSERT_TRUE(press());
  EXPECT_EQ(log.errorCount(), 1);
  EXPECT_TRUE(log.contains("door is not set"));
  EXPECT_FALSE(controller().doorstate) << "a failed swing does not count";
}

// ---- NewDoorController ---------------------------------------------------

class TwoSidedDoor : public DoorTest {
 protected:
  // Two zones, one on each side at z = 2 and z = -2, drive the same leaf through one animator.
  // Each sets a bool of its own, DoorInside or DoorOutside, and names the other zone as its
  // partner, so the links run both ways.
  void SetUp() override {
    startWith(door("Shed", 20) + "," +
              R"({"id": "inside", "name": "Inside", "position": [20, 1, 2], "components": [
                   {"type": "BoxCollider", "isTrigger": true},
                   {"type": "NewDoorController", "DoorAnimator": "ShedLeaf", "door": "DoorInside", "newDoorController": "outside"},
                   {"type": "ActionLabel", "text": "Open shed", "whileOpen": "Close shed"}]},
                 {"id": "outside", "name": "Outside", "position": [20, 1, -2], "components": [
                   {"type": "BoxCollider", "isTrigger": true},
                   {"type": "NewDoorController", "DoorAnimator": "ShedLeaf", "door": "DoorOutside",
                    "playerPosition": "OutSide", "newDoorController": "inside"},
                   {"type": "ActionLabel", "text": "Open shed", "whileOpen": "Close shed"}]},
                 {"name": "Barrow", "tag": "in", "components": [{"type": "BoxCollider"}]})");
    ActionButtonZone::hide(doorButton());
  }
  NewDoorController& side(const std::string& name) { return component<NewDoorController>(name); }
  bool swing(const char* parameter) { return animator("Shed/Leaf").getBool(parameter); }
};

TEST_F(TwoSidedDoor, ThePlayerOrAnInObjectIsOfferedTheDoorButtonAndLeavingUnbindsIt) {
  // The second round repeats the first with another object. A listener left behind by the first
  // would show as a count of 2, so the test also proves that leaving unbinds and does not merely
  // hide.
  for (const char* who : {"Hero", "Barrow"}) {
    enter("Inside", collider(who));
    EXPECT_TRUE(doorButtonShown()) << who;
    EXPECT_EQ(doorButton().onClick.listenerCount(), 1u);
    leave("Inside", collider(who));
    EXPECT_FALSE(doorButtonShown()) << who;
    EXPECT_EQ(doorButton().onClick.listenerCount(), 0u) << who;
  }
  enter("Inside", collider("CycleBox"));
  EXPECT_FALSE(doorButtonShown());
}

TEST_F(TwoSidedDoor, PressingOnOneSideSwingsTowardsItAndAgainClosesIt) {
  enter("Outside", player());
  ASSERT_TRUE(pressDoorButton());
  EXPECT_TRUE(swing("DoorOutside"));
  EXPECT_TRUE(side("Outside").isOpenFromHere());
  // The bool changes within the press, but the animator needs time to reach the swing's state,
  // hence the run before the state is checked.
  run(1.3);
  EXPECT_EQ(stateOf("Shed/Leaf"), "SwingOutside");
  ASSERT_TRUE(pressDoorButton());
  EXPECT_FALSE(swing("DoorOutside"));
  EXPECT_FALSE(side("Outside").isOpenFromHere());
  run(1.3);
  EXPECT_NEAR(yaw("Shed/Leaf"), 0, 0.5);
}

TEST_F(TwoSidedDoor, PressingInsideThenOutsideLeavesTheOutsideSwingAndTheInsidesMemory) {
  enter("Inside", player());
  ASSERT_TRUE(pressDoorButton());
  EXPECT_TRUE(swing("DoorInside"));
  leave("Inside", player());
  enter("Outside", player());
  // The press outside sets DoorOutside and clears DoorInside, so the two bools are not left true
  // together. It does not touch the inside's own memory of its press, which is read two lines
  // further down.
  ASSERT_TRUE(pressDoorButton());
  EXPECT_TRUE(swing("DoorOutside"));
  EXPECT_FALSE(swing("DoorInside"));
  EXPECT_TRUE(side("Inside").isOpenFromHere()) << "each side keeps its own presses";
  EXPECT_TRUE(side("Outside").isOpenFromHere());
}

TEST_F(TwoSidedDoor, ASideWhoseSwingTheOtherSideShutOpensTheDoorAgainAtTheNextPress) {
  enter("Inside", player());
  ASSERT_TRUE(pressDoorButton());
  leave("Inside", player());
  enter("Outside", player());
  // The first outside press turns the leaf outwards and clears DoorInside; the second clears
  // DoorOutside, and the door is shut. The inside's last press was an opening one, so a plain
  // toggle there would now shut a door that is already shut.
  ASSERT_TRUE(pressDoorButton());
  ASSERT_TRUE(pressDoorButton());
  ASSERT_FALSE(swing("DoorOutside"));
  ASSERT_FALSE(swing("DoorInside")) << "the door is shut";
  leave("Outside", player());
  enter("Inside", player());
  EXPECT_EQ(doorButtonLabel(), "Open shed");
  ASSERT_TRUE(pressDoorButton());
  EXPECT_TRUE(swing("DoorInside")) << "the press is not lost on a door already shut";
  EXPECT_TRUE(side("Inside").isOpenFromHere());
  EXPECT_EQ(doorButtonLabel(), "Close shed");
}

TEST_F(TwoSidedDoor, TheButtonSaysWhetherAPressOnThisSideOpensOrShutsTheDoor) {
  enter("Inside", player());
  EXPECT_EQ(doorButtonLabel(), "Open shed");
  ASSERT_TRUE(pressDoorButton());
  EXPECT_EQ(doorButtonLabel(), "Close shed");
  leave("Inside", player());
  enter("Outside", player());
  EXPECT_EQ(doorButtonLabel(), "Open shed") << "from here a press swings the door towards this side";
  ASSERT_TRUE(pressDoorButton());
  EXPECT_EQ(doorButtonLabel(), "Close shed");
  leave("Outside", player());
  enter("Inside", player());
  // Compare the test above: after one press outside, the door is still open and the inside's press
  // shuts it, clearing both bools. After two it was already shut, and the inside's press opened
  // it.
  EXPECT_EQ(doorButtonLabel(), "Close shed") << "this side's press still shuts the open door";
  ASSERT_TRUE(pressDoorButton());
  EXPECT_FALSE(swing("DoorInside"));
  EXPECT_FALSE(swing("DoorOutside"));
  EXPECT_EQ(doorButtonLabel(), "Open shed");
}

TEST_F(TwoSidedDoor, ASideWithoutItsPartnerStopsWithOneLineAndLeavesTheDoorAlone) {
  // The partner is looked for before anything is changed. The press therefore leaves no half-done
  // swing: the bool stays false and the side does not count the press.
  side("Inside").newDoorController.reset();
  enter("Inside", player());
  ASSERT_TRUE(pressDoorButton());
  EXPECT_EQ(log.errorCount(), 1);
  EXPECT_TRUE(log.contains("newDoorController is not set"));
  EXPECT_FALSE(swing("DoorInside"));
  EXPECT_FALSE(side("Inside").isOpenFromHere());
}

// ---- doorHandler ---------------------------------------------------------

struct AutomaticCase {
  // This is the object's name in the scene and also the name of the test case, so it has to be
  // unique in the table and made of letters, digits or underscores.
  const char* who;
  bool opens;
};

class AutomaticDoor : public DoorTest, public ::testing::WithParamInterface<AutomaticCase> {};

TEST_P(AutomaticDoor, OpensForThePlayerOrAnInObjectAndClosesBehindThem) {
  startWith(door("Garage", 20) + "," + zone("GarageZone", R"({"type": "doorHandler", "anim": "GarageLeaf"})", 20) +
            "," + R"({"name": "Barrow", "tag": "in", "components": [{"type": "BoxCollider"}]})");
  const AutomaticCase c = GetParam();
  ActionButtonZone::hide(button());
  ActionButtonZone::hide(doorButton());
  enter("GarageZone", collider(c.who));
  // The door reacts within the entry call, so no frame is needed. For a collider that does not
  // count, the state must still be "Closed", here and after the exit.
  EXPECT_EQ(stateOf("Garage/Leaf"), c.opens ? "AutomaticDoor" : "Closed");
  run(0.5);
  leave("GarageZone", collider(c.who));
  // AutomaticDoor1 is the closing swing. It starts with the exit, whatever is left of the opening
  // one, since the test leaves after just 0.5 s.
  EXPECT_EQ(stateOf("Garage/Leaf"), c.opens ? "AutomaticDoor1" : "Closed");
  EXPECT_FALSE(doorButtonShown()) << "an automatic door has no button";
  EXPECT_FALSE(buttonShown());
}

INSTANTIATE_TEST_SUITE_P(Colliders, AutomaticDoor,
                         ::testing::Values(AutomaticCase{"Hero", true}, AutomaticCase{"Barrow", true},
                                           AutomaticCase{"CycleBox", false}, AutomaticCase{"CarBox", false}),
                         [](const auto& info) { return std::string(info.param.who); });

}  // namespace
}  // namespace doortest
