// SPDX-License-Identifier: MIT
#include "minigames/drag_drop.h"

#include "flow/require.h"
#include "platform/core/game_object.h"
#include "platform/physics/rigidbody.h"
#include "platform/reflect/registry.h"
#include "platform/ui/slider.h"

// Lets a body move vertically while a UI slider is pressed and locks it again shortly after
// release. The constraints are captured here, before a press can change them, so wait() restores
// the full original set.
void DragDrop::awake() { originalConstrains = requireComponent<tp::Rigidbody>(*UnderWaterPlayer).constraints(); }

void DragDrop::onPointerDownUI(const tp::UIPointerEvent&) {
  tp::Rigidbody& body = requireComponent<tp::Rigidbody>(*UnderWaterPlayer);
  // Clears only the Y position bit; the other freezes stay in force during the press.
  body.setConstraints(body.constraints() & ~tp::RigidbodyConstraints::FreezePositionY);
}

void DragDrop::onPointerUpUI(const tp::UIPointerEvent&) { startSequence(wait()); }

tp::Sequence DragDrop::wait() {
  // Slider and constraints both keep their pressed state until this delay has passed.
  co_await tp::wait(kRestoreSeconds);
  requireComponent<tp::Slider>(gameObject()).setValue(0);
  requireComponent<tp::Rigidbody>(*UnderWaterPlayer).setConstraints(originalConstrains);
}

void DragDrop::bind(tp::Binder<DragDrop>& b) {
  b.field("UnderWaterPlayer", &DragDrop::UnderWaterPlayer);
  b.op("RealPosition", &DragDrop::RealPosition);
  b.sequence("wait", &DragDrop::wait);
}

TP_REGISTER_COMPONENT(DragDrop);
