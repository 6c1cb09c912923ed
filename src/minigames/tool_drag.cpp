// SPDX-License-Identifier: MIT
#include "minigames/tool_drag.h"

#include <sstream>

#include <glm/glm.hpp>

#include "flow/require.h"
#include "minigames/healing_controller.h"
#include "platform/anim/animator.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/physics/collider_2d.h"
#include "platform/reflect/registry.h"
#include "platform/tween/tween.h"
#include "platform/ui/image.h"
#include "presentation/scale_up.h"

namespace {

// Lets one finger drag a tool button onto a wound, heals while the two touch, and sends the button
// back to its slot. holder_ names the pointer in charge, isDone runs the glide in update(), and
// locked_ ends dragging after a full heal. Each stay report passes a healing step to
// healingController and then reads the bar to see whether this button is finished.
bool isWound(const tp::Collider2D& other) {
  const tp::GameObject& o = other.gameObject();
  return o.compareTag("btn1") || o.compareTag("btn2") || o.compareTag("btn3");
}

}  // namespace

// The object name "Btn1" is a different string from the wound tag "btn1"; the case matters.
bool ToolDrag::isFirstTool() const { return gameObject().name() == "Btn1"; }

void ToolDrag::showBarAndHand(bool show) {
  healingController& heal = *healingController::instance;
  // Switches the bar's parent, so everything under that panel appears and disappears with it.
  heal.sharkHealth->node().parent()->gameObject().setActive(show);
  heal.hand->setActive(show);
}

void ToolDrag::onPointerDownUI(const tp::UIPointerEvent& e) {
  if (holder_) return;  // a second finger does not take the button away
  holder_ = e.pointerId;
  // Stops a glide still under way, which would otherwise pull the button from the finger.
  isDone = false;
  if (!isFirstTool()) return;
  healingController& heal = *healingController::instance;
  showBarAndHand(true);
  tp::GameObject& first = *heal.btn.at(0);
  requireComponent<ScaleUp>(first).setEnabled(false);
  tp::Tween::pause(first);
  requireComponent<tp::Animator>(*heal.hand).play("handIndi1");
}

void ToolDrag::onDragUI(const tp::UIPointerEvent& e) {
  // locked_ is tested as well because the finger may still be down when the heal completes.
  if (holder_ != e.pointerId || locked_) return;
  node().setPosition(glm::vec3(e.position, 0.0f));
}

void ToolDrag::onPointerUpUI(const tp::UIPointerEvent& e) {
  if (holder_ != e.pointerId) return;
  holder_.reset();
  isDone = true;
  if (isFirstTool()) showBarAndHand(false);
}

// A hidden button hears no pointer up: the next press must still take it.
void ToolDrag::onDisable() { holder_.reset(); }

void ToolDrag::update() {
  if (!isDone) return;
  const glm::vec3 slot = temp->node().position();
  const glm::vec2 at = glm::vec2(node().position());
  const glm::vec2 to = glm::vec2(slot) - at;
  const float length = glm::length(to);
  // The last step lands exactly on the slot: from 100 pixels away the distance goes 65, 30, 0 in
  // three frames. The same branch avoids a division by zero when the button is already there.
  const glm::vec2 next = length <= kGlidePixels ? glm::vec2(slot) : at + to / length * kGlidePixels;
  node().setPosition(glm::vec3(next, 0.0f));
  // The comparison includes z, which is written as 0 above, so the slot has to lie at z 0 for the
  // glide to end.
  if (node().position() == slot) isDone = false;
}

void ToolDrag::onTriggerEnter2D(tp::Collider2D& other) {
  if (isWound(other)) healingController::instance->hand->setActive(false);
}

void ToolDrag::onTriggerStay2D(tp::Collider2D& other) {
  if (!isWound(other)) return;
  healingController& heal = *healingController::instance;
  heal.cottonhealing();
  // Read after the healing step, so the step that crosses the mark also locks the button.
  const float fill = heal.sharkHealth->fillAmount();
  if (fill <= healingController::kFullAbove) return;
  std::ostringstream line;
  line << fill;
  tp::log(line.str());
  locked_ = true;
  requireComponent<tp::Image>(gameObject()).raycastTarget = false;
  // Without its collider the button sends no more stay reports, so bandagetrue is started once per
  // button.
  requireComponent<tp::BoxCollider2D>(gameObject()).setEnabled(false);
  isDone = true;
  // Started on the controller, so the sequence belongs to it and not to this button.
  heal.startSequence("bandagetrue");
}

void ToolDrag::bind(tp::Binder<ToolDrag>& b) {
  b.field("isDone", &ToolDrag::isDone).field("temp", &ToolDrag::temp);
}

TP_REGISTER_COMPONENT(ToolDrag);
