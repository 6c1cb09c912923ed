// SPDX-License-Identifier: MIT
#include "enemy/new_door_controller.h"

#include "flow/game_manager.h"
#include "flow/require.h"
#include "interaction/action_button_zone.h"
#include "platform/anim/animator.h"
#include "platform/reflect/registry.h"
#include "platform/ui/button.h"

void NewDoorController::start() { ActionBtn = GameManager::instance->DoorBtn; }

bool NewDoorController::opensDoor(const tp::Collider& other) {
  return ActionButtonZone::hasTag(other, "Player") || ActionButtonZone::hasTag(other, "in");
}

void NewDoorController::onTriggerEnter(tp::Collider& other) {
  if (!opensDoor(other)) return;
  ActionButtonZone::offer(requireField(ActionBtn, "ActionBtn"), *this,
                          [self = tp::Ref<NewDoorController>(this)] { self->OpenDoor(); });
}

void NewDoorController::onTriggerExit(tp::Collider& other) {
  if (!opensDoor(other)) return;
  tp::Button& button = requireField(ActionBtn, "ActionBtn");
  ActionButtonZone::hide(button);
  button.onClick.removeAllListeners();
}

void NewDoorController::OpenDoor() {
  tp::Animator& animator = requireField(DoorAnimator, "DoorAnimator");
  const NewDoorController& otherSide = requireField(newDoorController, "newDoorController");
  animator.setBool(doorParameter(door), !status);
  status = !status;
  animator.setBool(doorParameter(otherSide.door), false);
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
