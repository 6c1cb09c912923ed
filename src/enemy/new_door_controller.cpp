// SPDX-License-Identifier: MIT
#include "enemy/new_door_controller.h"

#include "flow/game_manager.h"
#include "flow/require.h"
#include "interaction/action_button_zone.h"
#include "platform/anim/animator.h"
#include "platform/reflect/registry.h"
#include "platform/ui/button.h"

// Toggles a door that has two sides, each with its own controller, through the level's one door
// button. Entering the zone offers OpenDoor and leaving withdraws it; OpenDoor flips status,
// writes this side's animator parameter and clears the other's. The other side can shut the door
// without updating status here, so pressCloses also consults the animator before a press counts as
// closing.
void NewDoorController::start() { ActionBtn = GameManager::instance->DoorBtn; }

bool NewDoorController::opensDoor(const tp::Collider& other) {
  return ActionButtonZone::hasTag(other, "Player") || ActionButtonZone::hasTag(other, "in");
}

void NewDoorController::onTriggerEnter(tp::Collider& other) {
  if (!opensDoor(other)) return;
  inside_ = true;
  ActionButtonZone::offer(requireField(ActionBtn, "ActionBtn"), *this,
                          [self = tp::Ref<NewDoorController>(this)] { self->OpenDoor(); }, pressCloses());
}

void NewDoorController::onTriggerExit(tp::Collider& other) {
  if (!opensDoor(other)) return;
  inside_ = false;
  tp::Button& button = requireField(ActionBtn, "ActionBtn");
  ActionButtonZone::hide(button);
  // The button is shared with other doors, so a listener left behind could still open this one
  // from elsewhere.
  button.onClick.removeAllListeners();
}

void NewDoorController::OpenDoor() {
  tp::Animator& animator = requireField(DoorAnimator, "DoorAnimator");
  const NewDoorController& otherSide = requireField(newDoorController, "newDoorController");
  // Pressed after the other side shut the door, a plain toggle would leave it shut.
  if (status && !pressCloses()) status = false;
  // If status was true but both parameters were false, status has just been reset, so this writes
  // true and a single press opens the door.
  animator.setBool(doorParameter(door), !status);
  status = !status;
  animator.setBool(doorParameter(otherSide.door), false);
  // OpenDoor is also registered as an operation and may run with nobody in the zone, when the
  // button's label is not this door's to change.
  if (inside_) ActionButtonZone::relabel(requireField(ActionBtn, "ActionBtn"), *this, pressCloses());
}

bool NewDoorController::pressCloses() const {
  if (!status || !DoorAnimator || !newDoorController) return false;
  return DoorAnimator->getBool(doorParameter(door)) || DoorAnimator->getBool(doorParameter(newDoorController->door));
}

void NewDoorController::bind(tp::Binder<NewDoorController>& b) {
  b.enumeration<Door>("Door", doorMembers()).enumeration<PlayerPosition>("PlayerPosition", playerPositionMembers());
  b.field("ActionBtn", &NewDoorController::ActionBtn)
      .field("DoorAnimator", &NewDoorController::DoorAnimator)
      .field("door", &NewDoorController::door)
      .field("playerPosition", &NewDoorController::playerPosition)
      .field("newDoorController", &NewDoorController::newDoorController);
  b.op("OpenDoor", &NewDoorController::OpenDoor);
}

TP_REGISTER_COMPONENT(NewDoorController);
