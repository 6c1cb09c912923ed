// SPDX-License-Identifier: MIT
#include "minigames/drag_ray_cast.h"

#include "flow/require.h"
#include "minigames/drag_tool_bind.h"
#include "minigames/tilt_zones.h"
#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/physics/physics.h"
#include "platform/physics/shape_colliders.h"
#include "platform/render/particle_system.h"
#include "platform/tween/tween.h"

// Removes "left" pieces found in two ways while the tool is held: by a ray cast each frame and by
// trigger contact of upperPart. Both ways set check, play the effect and start ItemFalse, which
// removes the piece a second later. The same piece can have many of these sequences waiting, and
// removePiece makes sure it is counted once. Release clears clamping, which stops the ray, and
// BackPos later ends whatever still runs.
void DragRayCast::onPointerDown(const tp::PointerEvent&) {
  Dragging = true;
  playSound->play();
  clamping = true;
  grab();
  tp::Tween::resume(gameObject());
  placeAt(startPos);
  requireComponent<tp::BoxCollider>(*upperPart).setEnabled(true);
}

void DragRayCast::onPointerUp(const tp::PointerEvent&) {
  reattach();
  Dragging = false;
  clamping = false;
  playSound->stop();
  particle->stop();
  tp::Tween::pause(gameObject());
  placeAt(endPos);
  requireComponent<tp::BoxCollider>(*upperPart).setEnabled(false);
  startSequence("BackPos");
}

tp::Sequence DragRayCast::BackPos() {
  co_await tp::wait(0.5);
  placeAt(endPos);
  // With the first wait this makes one second, the delay of a removal, so removals started before
  // the release come due first.
  co_await tp::wait(0.5);
  stopAllSequences();
}

void DragRayCast::update() {
  // clamping is on only between press and release, so a resting tool casts no ray.
  if (!clamping) return;
  auto hit = tp::Physics::raycast(node().position(), -node().up(), kRayLength);
  if (!hit || !hit->gameObject->compareTag("left")) return;
  check = true;
  particle->play();
  // Runs on every frame with a hit: at 60 frames a second, a piece under the ray gathers about 60
  // waiting sequences before the first one removes it.
  startSequence(ItemFalse(hit->gameObject));
}

tp::Sequence DragRayCast::ItemFalse(tp::Ref<tp::GameObject> piece) {
  co_await tp::wait(1);
  // The first sequence to come due deactivates the piece; the later ones find it inactive and
  // leave current unchanged.
  removePiece(*piece);
  showFinishAbove(kDoneAbove);
}

bool DragRayCast::contactRules() const { return upperPart->compareTag("c2"); }

void DragRayCast::onTriggerEnter(tp::Collider& other) {
  const tp::GameObject& zone = other.gameObject();
  if (gameObject().compareTag("c1")) {
    // Goes through the whole table, so "backMove" tilts this tool as well.
    for (const TiltZone& tilt : kTiltZones)
      if (zone.compareTag(tilt.tag)) tiltTo(gameObject(), tilt);
  }
  if (zone.compareTag("left") && contactRules()) {
    particle->play();
    check = true;
  }
}

void DragRayCast::onTriggerStay(tp::Collider& other) {
  // check may have been set by the ray as well as by onTriggerEnter, and it stays set after a
  // removal starts.
  if (!other.gameObject().compareTag("left") || !contactRules() || !check) return;
  tp::log("triggered");
  startSequence(ItemFalse(&other.gameObject()));
}

void DragRayCast::onTriggerExit(tp::Collider& other) {
  // Leaving a "front" or "right" piece also clears check and stops the effect, although only
  // "left" pieces are removed.
  for (const char* tag : kContactTags) {
    if (other.gameObject().compareTag(tag) && contactRules()) {
      check = false;
      particle->stop();
    }
  }
}

void DragRayCast::bind(tp::Binder<DragRayCast>& b) {
  bindDragTool(b);
  b.field("playSound", &DragRayCast::playSound)
      .field("upperPart", &DragRayCast::upperPart)
      .field("clamping", &DragRayCast::clamping)
      .field("check", &DragRayCast::check);
  b.sequence("BackPos", &DragRayCast::BackPos);
}

TP_REGISTER_COMPONENT(DragRayCast);
