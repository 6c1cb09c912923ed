// SPDX-License-Identifier: MIT
#include "enemy/waypoint.h"

#include <optional>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "flow/require.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/time.h"
#include "platform/reflect/registry.h"

// Drives a walker with a two-state machine held in functionState: 0 speeds up, 1 slows down and
// stops. onTriggerEnter() switches to 1 and advances the index, and Slow() switches back to 0
// after the stop. update() moves first and only then copies the indexed entry into waypoint, so
// steering follows the target chosen by the previous update. On the first update waypoint holds
// whatever was bound, possibly nothing.
void Waypoint::start() { functionState = 0; }

void Waypoint::update() {
  if (waypoints.empty()) {
    // Said once: a walker without a loop stands where it is instead of failing every frame.
    tp::error(gameObject().name() + ": Waypoint has no waypoints; the walker stands still");
    setEnabled(false);
    return;
  }
  if (functionState == 0) accelerate();
  else if (functionState == 1) startSequence("Slow", Slow());
  // The index is a bound field and operator[] does not check it, so a value from outside the list
  // is caught here before use.
  if (WPindexPointer < 0 || WPindexPointer >= static_cast<int>(waypoints.size()))
    throw std::out_of_range("WPindexPointer " + std::to_string(WPindexPointer) + " is outside the " +
                            std::to_string(waypoints.size()) + " waypoints");
  const tp::Ref<tp::Node>& next = waypoints[WPindexPointer];
  // This runs every frame: the missing field's name is spelt out only when it is missing.
  if (!next) requireField(next, ("waypoints[" + std::to_string(WPindexPointer) + "]").c_str());
  waypoint = next;
}

void Waypoint::accelerate() {
  accelState = true;
  slowState = false;
  tp::Node& self = node();
  // Stays empty without a waypoint, with smoothRotation off or when already at the target;
  // moveForward() then keeps the present facing.
  std::optional<glm::quat> turned;
  if (waypoint && smoothRotation) {
    const glm::vec3 towards = waypoint->position() - self.position();
    // At zero distance the division below would yield NaN and spoil the rotation.
    if (const float distance = glm::length(towards); distance > 1e-6f) {
      // The left-handed form points +z at the target, the same axis moveForward() steps along; the
      // two must agree.
      const glm::quat look = glm::quatLookAtLH(towards / distance, glm::vec3(0, 1, 0));
      // With damping 6, a frame of 1/60 s turns a tenth of the way. A frame of 0.25 s would give
      // 1.5, which the clamp cuts to 1 so the turn cannot overshoot.
      const float t = glm::clamp(static_cast<float>(tp::Time::deltaTime()) * rotationDamping, 0.0f, 1.0f);
      turned = glm::slerp(self.rotation(), look, t);  // the node keeps it normalised
    }
  }
  // Added per update, whatever the frame time: 0.8 gives 0.64, so 10 is reached on the 16th update
  // from rest. The step is taken before the cap, so at the limit the walker moves at 10.64.
  currentSpeed += accel * accel;
  moveForward(turned);
  if (currentSpeed >= speedLimit) currentSpeed = speedLimit;
}

tp::Sequence Waypoint::Slow() {
  accelState = false;
  slowState = true;
  // From 10 with inertia 0.9 it takes 22 runs to get down to 1. Runs before that end without
  // waiting.
  currentSpeed *= inertia;
  moveForward({});
  if (currentSpeed <= minSpeed) {
    currentSpeed = 0;
    co_await tp::wait(stopTime);
    functionState = 0;
  }
}

// The turn and the step are written together: every write of a walker's node
// is heard by the physics.
void Waypoint::moveForward(std::optional<glm::quat> turned) {
  tp::Node& self = node();
  const glm::quat heading = turned ? *turned : self.rotation();
  const glm::vec3 to =
      self.position() + heading * glm::vec3(0, 0, 1) * (static_cast<float>(tp::Time::deltaTime()) * currentSpeed);
  if (turned) self.setPositionAndRotation(to, heading);
  else self.setPosition(to);
}

void Waypoint::onTriggerEnter(tp::Collider&) {
  functionState = 1;
  // With four waypoints, index 3 becomes 4 and wraps to 0.
  WPindexPointer += 1;
  if (WPindexPointer >= static_cast<int>(waypoints.size())) WPindexPointer = 0;
}

void Waypoint::bind(tp::Binder<Waypoint>& b) {
  b.field("accel", &Waypoint::accel)
      .field("inertia", &Waypoint::inertia)
      .field("speedLimit", &Waypoint::speedLimit)
      .field("minSpeed", &Waypoint::minSpeed)
      .field("stopTime", &Waypoint::stopTime)
      .field("currentSpeed", &Waypoint::currentSpeed)
      .field("functionState", &Waypoint::functionState)
      .field("accelState", &Waypoint::accelState)
      .field("slowState", &Waypoint::slowState)
      .field("waypoint", &Waypoint::waypoint)
      .field("rotationDamping", &Waypoint::rotationDamping)
      .field("smoothRotation", &Waypoint::smoothRotation)
      .field("waypoints", &Waypoint::waypoints)
      .field("WPindexPointer", &Waypoint::WPindexPointer);
  b.sequence("Slow", &Waypoint::Slow);
}

TP_REGISTER_COMPONENT(Waypoint);
