// SPDX-License-Identifier: MIT
#pragma once
#include "enemy/door_sides.h"
#include "platform/core/component.h"
#include "platform/reflect/binder_fwd.h"

namespace tp {
class Animator;
class Button;
}  // namespace tp

/// One side of a two-sided door (a shed's), on that side's trigger zone; the
/// zone of the other side is newDoorController, and both share DoorAnimator.
/// A "Player" or "in" object entering is offered the level's door button,
/// bound to OpenDoor; leaving hides it and unbinds it. OpenDoor swings the
/// door towards this side (the bool named after `door`) or back, and cancels
/// the other side's swing; each side remembers only its own presses. A side
/// whose swing the other side has since closed opens the door again rather
/// than shut a shut door, and the button says which (ActionLabel's whileOpen).
class NewDoorController : public tp::Component {
 public:
  tp::Ref<tp::Button> ActionBtn;
  tp::Ref<tp::Animator> DoorAnimator;
  Door door = Door::DoorInside;
  PlayerPosition playerPosition = PlayerPosition::Inside;
  tp::Ref<NewDoorController> newDoorController;

  void OpenDoor();
  /// This side has the door open.
  bool isOpenFromHere() const { return status; }
  /// A press here shuts the door: this side opened it and it still stands open.
  bool pressCloses() const;

  void start() override;
  void onTriggerEnter(tp::Collider& other) override;
  void onTriggerExit(tp::Collider& other) override;
  static void bind(tp::Binder<NewDoorController>& b);

 private:
  static bool opensDoor(const tp::Collider& other);

  bool status = false;
  bool inside_ = false;
};
