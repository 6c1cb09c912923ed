// SPDX-License-Identifier: MIT
#pragma once
#include "platform/core/component.h"
#include "platform/reflect/binder_fwd.h"

namespace tp {
class Animator;
class BoxCollider;
class Button;
}  // namespace tp

/// The house's front door, on its trigger zone (a box collider of its own).
/// The player opens it with the level's door button (ActionButtonZone); it
/// then stays open until an object tagged "Speed" passes, which closes it,
/// and while it stands open the player is not offered the button (a press
/// could only open it again).
/// A "Speed" object reaching the closed door opens it for 6 s and closes it
/// again, and while one is inside the leaf's box collider (on DoorAnimator's
/// object, if it has one) is a trigger, so the leaf does not stop it.
/// The door moves only by playing "DoorMain" (open) and "DoorMain1" (close).
/// Named sequences: "DoorOpen" (the button's press), "DoorOpenClose" (the
/// "Speed" logic); each switches the zone off while the door swings, and
/// switching it on again notices a player still inside anew.
class HouseDoorController : public tp::Component {
 public:
  tp::Ref<tp::Button> ActionBtn;
  tp::Ref<tp::Animator> DoorAnimator;
  bool open = false;
  bool Closed = false;

  void start() override;
  void onTriggerEnter(tp::Collider& other) override;
  void onTriggerExit(tp::Collider& other) override;
  static void bind(tp::Binder<HouseDoorController>& b);

 private:
  void OpenDoor();
  tp::Sequence DoorOpen();
  tp::Sequence DoorOpenClose();
  tp::BoxCollider& zone();
  /// The leaf's solid box, or null when the door has none.
  tp::BoxCollider* leaf();
  void play(const char* state);
};
