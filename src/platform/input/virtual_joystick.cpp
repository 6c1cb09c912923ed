// SPDX-License-Identifier: MIT
#include "platform/input/virtual_joystick.h"

#include <algorithm>

#include <glm/glm.hpp>

#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/reflect/registry.h"
#include "platform/tween/ease.h"
#include "platform/ui/rect_transform.h"

namespace tp {

// Turns one finger's drag over a ring into two input axes and a moving knob. The first press
// claims the stick, and events with another pointer id are ignored until that finger lifts or the
// component is disabled. Pressing and dragging both go through follow, while lifting goes through
// release, which starts the spring that update then plays frame by frame.
void VirtualJoystick::onPointerDownUI(const UIPointerEvent& e) {
  if (finger_) return;  // one finger holds the stick
  finger_ = e.pointerId;
  springTime_ = -1;
  follow(e.position);
}

void VirtualJoystick::onDragUI(const UIPointerEvent& e) {
  if (finger_ == e.pointerId) follow(e.position);
}

void VirtualJoystick::onPointerUpUI(const UIPointerEvent& e) {
  if (finger_ == e.pointerId) release();
}

void VirtualJoystick::follow(glm::vec2 screenPoint) {
  RectTransform* ring = RectTransform::of(gameObject());
  glm::vec2 local;
  if (!ring || !ring->screenPointToLocal(screenPoint, local)) return;
  const Rect r = ring->rect();
  const float radius = std::min(r.size().x, r.size().y) / 2;
  // A ring without area would make the division below divide by zero.
  if (radius <= 0) return;
  glm::vec2 offset = local - r.center();
  // Limits the length, not each axis, so the direction survives: with radius 50, an offset of (60,
  // 80) becomes (30, 40) and the value (0.6, 0.8).
  if (glm::length(offset) > radius) offset = glm::normalize(offset) * radius;
  value_ = offset / radius;
  if (knob) knob->setAnchoredPosition(offset);
  Input::setAxis(horizontalAxis, value_.x);
  Input::setAxis(verticalAxis, value_.y);
}

void VirtualJoystick::release() {
  // Without a holding finger the axes are left alone, so disabling an idle stick clears nothing.
  if (!finger_) return;
  finger_.reset();
  value_ = glm::vec2(0.0f);
  Input::clearAxis(horizontalAxis);
  Input::clearAxis(verticalAxis);
  springFrom_ = knob ? knob->anchoredPosition() : glm::vec2(0.0f);
  springTime_ = 0;
}

void VirtualJoystick::update() {
  if (springTime_ < 0 || !knob) return;
  springTime_ += static_cast<float>(Time::unscaledDeltaTime());
  const float t = springSeconds > 0 ? std::min(1.0f, springTime_ / springSeconds) : 1.0f;
  // EaseOutBack rises above 1 before it ends, so the factor turns negative and the knob swings
  // past the middle before settling there.
  knob->setAnchoredPosition(springFrom_ * (1 - ease(EaseType::EaseOutBack, t)));
  if (t >= 1) springTime_ = -1;
}

void VirtualJoystick::onDisable() {
  release();
  if (knob) knob->setAnchoredPosition(glm::vec2(0.0f));
  // Must follow release(), which may just have started a spring by setting this to 0.
  springTime_ = -1;
}

void VirtualJoystick::bind(Binder<VirtualJoystick>& b) {
  b.field("knob", &VirtualJoystick::knob)
      .field("horizontalAxis", &VirtualJoystick::horizontalAxis)
      .field("verticalAxis", &VirtualJoystick::verticalAxis)
      .field("springSeconds", &VirtualJoystick::springSeconds);
}

TP_REGISTER_COMPONENT(VirtualJoystick);

}  // namespace tp
