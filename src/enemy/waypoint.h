// SPDX-License-Identifier: MIT
#pragma once
#include <optional>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "platform/core/component.h"
#include "platform/reflect/binder_fwd.h"

/// A background walker going round a loop of waypoints. It accelerates
/// along its own facing (speed += accel², per frame, up to speedLimit),
/// turning towards the current waypoint; entering any trigger (a waypoint's
/// zone) moves the index on round the loop and starts slowing: each frame a
/// run of "Slow" multiplies the speed by inertia until it is at or below
/// minSpeed, then the walker stands stopTime seconds and accelerates again.
/// Without waypoints it says so once and switches itself off.
class Waypoint : public tp::Component {
 public:
  float accel = 0.8f;
  float inertia = 0.9f;
  float speedLimit = 10;
  float minSpeed = 1;
  float stopTime = 1;
  float currentSpeed = 0;
  float functionState = 0;
  bool accelState = false;
  bool slowState = false;
  tp::Ref<tp::Node> waypoint;
  float rotationDamping = 6;
  bool smoothRotation = true;
  std::vector<tp::Ref<tp::Node>> waypoints;
  int WPindexPointer = 0;

  void start() override;
  void update() override;
  void onTriggerEnter(tp::Collider& other) override;
  static void bind(tp::Binder<Waypoint>& b);

 private:
  void accelerate();
  tp::Sequence Slow();
  /// Steps along its facing, turned first to `turned` when given.
  void moveForward(std::optional<glm::quat> turned);
};
