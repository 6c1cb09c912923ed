// SPDX-License-Identifier: MIT
#include "minigames/drag_ray_cast_blade.h"

#include <string>

#include "camera/camera_shake.h"
#include "flow/require.h"
#include "minigames/drag_tool_bind.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/physics/physics.h"
#include "platform/physics/shape_colliders.h"
#include "platform/render/camera.h"
#include "platform/render/particle_system.h"
#include "platform/tween/tween.h"
#include "platform/ui/button.h"

// Cuts "algie" pieces that lie along the blade's up axis and, after enough cuts, offers a button
// that runs endEvent. The ray in update() starts a delayed ItemFalse on each frame with a hit, and
// the active test there lets one of them do the cut. Release glides the blade home with a tween,
// and BackPos settles the final pose when the glide time is over.
void DragRayCastBlade::KelvoInvoke() { endEvent.invoke(); }

void DragRayCastBlade::onPointerDown(const tp::PointerEvent&) {
  grab();
  placeAt(startPos);
  // BackPos leaves the object's tweens paused, so each press resumes them.
  tp::Tween::resume(gameObject());
}

void DragRayCastBlade::onPointerUp(const tp::PointerEvent&) {
  reattach();
  Dragging = false;
  (void)tp::Tween::moveTo(gameObject(), tp::TweenArgs{{"position", endPos->node().position()},
                                                      {"easeType", tp::EaseType::Linear},
                                                      {"time", kGlideSeconds},
                                                      {"isLocal", false}});
  startSequence("BackPos");
}

tp::Sequence DragRayCastBlade::BackPos() {
  co_await tp::wait(0.5);
  // Paused before the pose is written, so the glide cannot move the blade off it afterwards.
  tp::Tween::pause(gameObject());
  placeAt(endPos);
  // Cuts still waiting are dropped too: one started 0.2 s before release would be due 0.8 s after
  // it, but this comes at 0.5 s. A piece still under the ray starts a new one.
  stopAllSequences();
}

void DragRayCastBlade::update() {
  auto hit = tp::Physics::raycast(node().position(), node().up(), kRayLength);
  if (!hit || !hit->gameObject->compareTag("algie")) return;
  tp::log("enter");
  startSequence(ItemFalse(hit->gameObject));
}

tp::Sequence DragRayCastBlade::ItemFalse(tp::Ref<tp::GameObject> piece) {
  co_await tp::wait(1);
  // Effect, shake and count all sit behind this test, so repeated sequences for one piece do
  // nothing more.
  if (piece->activeInHierarchy()) {
    particle->play();
    requireComponent<tp::BoxCollider>(*piece).setEnabled(false);
    requireComponent<CameraShake>(mainCamera->gameObject()).shakes = true;
    piece->setActive(false);
    ++current;
    tp::log(std::to_string(current));
  }
  // Sequences that come due after the fifth cut enter here again, so the listeners are cleared
  // first and one click runs endEvent once.
  if (current > kDoneAbove) {
    finish->gameObject().setActive(true);
    finish->onClick.removeAllListeners();
    (void)finish->onClick.addListener([self = tp::Ref<DragRayCastBlade>(this)] {
      if (self) self->KelvoInvoke();
    });
  }
}

void DragRayCastBlade::bind(tp::Binder<DragRayCastBlade>& b) {
  bindDragTool(b);
  b.field("endEvent", &DragRayCastBlade::endEvent);
  b.op("KelvoInvoke", &DragRayCastBlade::KelvoInvoke);
  b.sequence("BackPos", &DragRayCastBlade::BackPos);
}

TP_REGISTER_COMPONENT(DragRayCastBlade);
