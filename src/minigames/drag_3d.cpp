// SPDX-License-Identifier: MIT
#include "minigames/drag_3d.h"

#include "flow/require.h"
#include "minigames/drag_tool_bind.h"
#include "minigames/tilt_zones.h"
#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"
#include "platform/physics/shape_colliders.h"
#include "platform/render/particle_system.h"
#include "platform/tween/tween.h"

// Turns trigger contacts of a held tool into delayed removals of pieces. A press starts the sound
// and the drag and enables the box collider of upperPart; an entering contact then arms check, a
// stay report uses it up by starting ItemFalse, and an exit disarms it. Release undoes the press
// and starts BackPos. In the press, grab() has to come before placeAt(startPos), because Offset is
// measured from where the tool stood when it was touched.
void Drag3D::onPointerDown(const tp::PointerEvent&) {
  Dragging = true;
  playSound->play();
  grab();
  tp::Tween::resume(gameObject());
  placeAt(startPos);
  requireComponent<tp::BoxCollider>(*upperPart).setEnabled(true);
}

void Drag3D::onPointerUp(const tp::PointerEvent&) {
  reattach();
  playSound->stop();
  Dragging = false;
  particle->stop();
  tp::Tween::pause(gameObject());
  placeAt(endPos);
  requireComponent<tp::BoxCollider>(*upperPart).setEnabled(false);
  startSequence("BackPos");
}

tp::Sequence Drag3D::BackPos() {
  co_await tp::wait(0.5);
  placeAt(endPos);
  // Removals also wait one second, so those started before the release come due before everything
  // is stopped here.
  co_await tp::wait(0.5);
  stopAllSequences();
}

tp::Sequence Drag3D::ItemFalse(tp::Ref<tp::GameObject> piece) {
  // Cleared before the wait, so further stay reports start no second removal until another contact
  // enters.
  check = false;
  co_await tp::wait(1);
  removePiece(*piece);
  showFinishAbove(kDoneAbove);
}

void Drag3D::onTriggerEnter(tp::Collider& other) {
  const tp::GameObject& zone = other.gameObject();
  if (gameObject().compareTag("c1")) {
    // The bound leaves out the fourth table entry, "backMove", which does not tilt this tool.
    for (int i = 0; i < kTiltZoneCount; ++i)
      if (zone.compareTag(kTiltZones[i].tag)) tiltTo(gameObject(), kTiltZones[i]);
  }
  for (const char* tag : kContactTags) {
    if (zone.compareTag(tag) && upperPart->compareTag("c2")) {
      particle->play();
      check = true;
    }
  }
}

void Drag3D::onTriggerStay(tp::Collider& other) {
  for (const char* tag : kContactTags)
    if (other.gameObject().compareTag(tag) && upperPart->compareTag("c2") && check)
      startSequence(ItemFalse(&other.gameObject()));
}

void Drag3D::onTriggerExit(tp::Collider& other) {
  for (const char* tag : kContactTags) {
    if (other.gameObject().compareTag(tag) && upperPart->compareTag("c2")) {
      check = false;
      particle->stop();
    }
  }
}

void Drag3D::bind(tp::Binder<Drag3D>& b) {
  bindDragTool(b);
  b.field("playSound", &Drag3D::playSound).field("upperPart", &Drag3D::upperPart).field("check", &Drag3D::check);
  // onPointerUp starts the sequence by this string, so the two must stay equal.
  b.sequence("BackPos", &Drag3D::BackPos);
}

TP_REGISTER_COMPONENT(Drag3D);
