// SPDX-License-Identifier: MIT
#include "presentation/move_helper.h"

#include <glm/glm.hpp>

#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/reflect/registry.h"

namespace {

/// `from` moved towards `to` by at most `step`, never past it.
glm::vec3 moveTowards(glm::vec3 from, glm::vec3 to, float step) {
  glm::vec3 offset = to - from;
  float distance = glm::length(offset);
  // Returning `to` itself makes the arrival exact. The zero test still matters for a negative
  // step, where the division below would be 0/0.
  if (distance <= step || distance == 0) return to;
  return from + offset / distance * step;
}

}  // namespace

void MoveHelper::update() {
  if (!isMove) return;
  // At speed 3, a frame of 0.02 seconds allows 0.06 units.
  const float step = speed * static_cast<float>(tp::Time::deltaTime());
  // The target's position is read anew each frame, so a moving target is followed.
  node().setPosition(moveTowards(node().position(), moveObj->node().position(), step));
}

void MoveHelper::bind(tp::Binder<MoveHelper>& b) {
  b.field("isMove", &MoveHelper::isMove).field("moveObj", &MoveHelper::moveObj).field("speed", &MoveHelper::speed);
}

TP_REGISTER_COMPONENT(MoveHelper);
