// SPDX-License-Identifier: MIT
#include "camera/camera_shake.h"

#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/reflect/registry.h"

// Offsets a node at random around a stored rest position for as long as a flag is set. awake must
// have run before onEnable, which reads the rest position through camTransform and so relies on
// the fallback to this node.
void CameraShake::awake() {
  if (!camTransform) camTransform = &node();
}

void CameraShake::onEnable() { originalPos = camTransform->localPosition(); }

void CameraShake::update() {
  if (!shakes) {
    shakeDuration = 0;
    camTransform->setLocalPosition(originalPos);
    return;
  }
  // The offset starts from originalPos, not from the current position, so the random points never
  // add up to a drift.
  camTransform->setLocalPosition(originalPos + tp::Random::insideUnitSphere() * shakeAmount);
  shakeDuration -= static_cast<float>(tp::Time::deltaTime()) * decreaseFactor;
  startSequence("shakeFalse", shakeFalse());
}

tp::Sequence CameraShake::shakeFalse() {
  co_await tp::wait(kShakeSeconds);
  shakes = false;
}

void CameraShake::bind(tp::Binder<CameraShake>& b) {
  b.field("camTransform", &CameraShake::camTransform)
      .field("shakeDuration", &CameraShake::shakeDuration)
      .field("shakeAmount", &CameraShake::shakeAmount)
      .field("decreaseFactor", &CameraShake::decreaseFactor)
      .field("originalPos", &CameraShake::originalPos)
      .field("shakes", &CameraShake::shakes);
  b.sequence("shakeFalse", &CameraShake::shakeFalse);
}

TP_REGISTER_COMPONENT(CameraShake);
