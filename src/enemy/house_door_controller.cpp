// SPDX-License-Identifier: MIT
#include "enemy/house_door_controller.h"

#include "flow/game_manager.h"
#include "flow/require.h"
#include "interaction/action_button_zone.h"
#include "platform/anim/animator.h"
#include "platform/core/log.h"
#include "platform/physics/shape_colliders.h"
#include "platform/reflect/registry.h"
#include "platform/ui/button.h"

namespace {
// Moves the door through two sequences that share open and Closed and keep the zone's collider off
// while they play. Trigger events start them: the player's button press leads to DoorOpen, a
// "Speed" object to DoorOpenClose, which reads open to choose between closing and a timed opening.
// Closed acts as a permit, set by each "Speed" entry and spent by the timed opening.
constexpr float kSwingSeconds = 1.5f;
constexpr float kSpeedOpenSeconds = 6;
constexpr float kSpeedCloseSeconds = 2;
}  // namespace

void HouseDoorController::start() {
  Closed = true;
  ActionBtn = GameManager::instance->DoorBtn;
}

void HouseDoorController::onTriggerEnter(tp::Collider& other) {
  if (ActionButtonZone::hasTag(other, "Player") && !open)
    ActionButtonZone::offer(requireField(ActionBtn, "ActionBtn"), *this,
                            [self = tp::Ref<HouseDoorController>(this)] { self->OpenDoor(); });
  if (ActionButtonZone::hasTag(other, "Speed")) {
    Closed = true;
    if (tp::BoxCollider* box = leaf()) box->setIsTrigger(true);
    startSequence("DoorOpenClose", DoorOpenClose());
  }
}

void HouseDoorController::onTriggerExit(tp::Collider& other) {
  if (ActionButtonZone::hasTag(other, "Player")) ActionButtonZone::hide(requireField(ActionBtn, "ActionBtn"));
  if (ActionButtonZone::hasTag(other, "Speed")) {
    if (tp::BoxCollider* box = leaf()) box->setIsTrigger(false);
    play("DoorMain1");
    open = false;  // shut now, so the player may open it again
    ActionButtonZone::hide(requireField(ActionBtn, "ActionBtn"));
  }
}

void HouseDoorController::OpenDoor() { startSequence("DoorOpen", DoorOpen()); }

tp::Sequence HouseDoorController::DoorOpen() {
  ActionButtonZone::hide(requireField(ActionBtn, "ActionBtn"));
  co_await tp::wait(0);
  zone().setEnabled(false);
  play("DoorMain");
  // Must be set before the zone returns: switching it on reports a player still inside, and
  // onTriggerEnter would otherwise offer the button for an open door.
  open = true;
  co_await tp::wait(kSwingSeconds);
  zone().setEnabled(true);
}

tp::Sequence HouseDoorController::DoorOpenClose() {
  co_await tp::wait(0);
  // Read after the wait rather than when the trigger fired, so the door's condition at this moment
  // picks the branch.
  if (open) {
    zone().setEnabled(false);
    play("DoorMain1");
    // Cleared before the zone returns, so that a player still inside is offered the button for the
    // shut door.
    open = false;
    co_await tp::wait(kSwingSeconds);
    zone().setEnabled(true);
    co_return;
  }
  if (!Closed) co_return;
  zone().setEnabled(false);
  tp::log(open ? "open: true" : "open: false");
  play("DoorMain");
  Closed = false;
  // The zone stays off for 6 + 2 = 8 seconds in all. open remains false throughout, which is right
  // again once the door has closed.
  co_await tp::wait(kSpeedOpenSeconds);
  play("DoorMain1");
  co_await tp::wait(kSpeedCloseSeconds);
  zone().setEnabled(true);
}

tp::BoxCollider& HouseDoorController::zone() { return requireComponent<tp::BoxCollider>(gameObject()); }

tp::BoxCollider* HouseDoorController::leaf() {
  return requireField(DoorAnimator, "DoorAnimator").gameObject().getComponent<tp::BoxCollider>();
}

void HouseDoorController::play(const char* state) { requireField(DoorAnimator, "DoorAnimator").play(state); }

void HouseDoorController::bind(tp::Binder<HouseDoorController>& b) {
  b.field("ActionBtn", &HouseDoorController::ActionBtn)
      .field("DoorAnimator", &HouseDoorController::DoorAnimator)
      .field("open", &HouseDoorController::open)
      .field("Closed", &HouseDoorController::Closed);
  b.sequence("DoorOpen", &HouseDoorController::DoorOpen).sequence("DoorOpenClose", &HouseDoorController::DoorOpenClose);
}

TP_REGISTER_COMPONENT(HouseDoorController);
