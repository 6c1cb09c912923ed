// SPDX-License-Identifier: MIT
#include "camera/move_camera.h"

#include <algorithm>
#include <cstring>

#include <glm/glm.hpp>

#include "platform/core/time.h"
#include "platform/physics/physics.h"
#include "platform/reflect/registry.h"

namespace {

/// From `from` towards `to` by `t`, in degrees, the shorter way round.
float lerpAngle(float from, float to, float t) {
  // From 350 to 10 the difference is -340, which becomes 20, so t = 0.5 gives 360: the right
  // heading, left unwrapped.
  float delta = std::fmod(to - from, 360.0f);
  if (delta > 180) delta -= 360;
  if (delta < -180) delta += 360;
  return from + delta * t;
}

}  // namespace

void MoveCamera::onEnable() { app = true; }

// Compares the raw bits and converts only on a change. A unit quaternion never has four zero
// parts, so the first call with one always converts.
glm::vec3 MoveCamera::EulerOf::operator()(const glm::quat& q) {
  if (std::memcmp(&q, &rotation, sizeof q) != 0) {
    rotation = q;
    degrees = tp::toEulerDegrees(q);
  }
  return degrees;
}

std::optional<tp::RaycastHit> MoveCamera::firstSolid(glm::vec3 from, glm::vec3 to) const {
  const glm::vec3 gap = to - from;
  const float length = glm::length(gap);
  // A gap this short has no usable direction to divide out.
  if (length <= 1e-4f) return std::nullopt;
  // The ray runs on past the end by the clearance, so a wall just behind the wanted spot counts
  // too.
  return tp::Physics::raycast(from, gap / length, length + clearance, tp::kDefaultRaycastLayers,
                              tp::QueryTriggers::Ignore);
}

glm::vec3 MoveCamera::clearOf(glm::vec3 from, glm::vec3 at) const {
  auto hit = firstSolid(from, at);
  if (!hit) return at;
  // A ceiling over a rising boom would pull the camera in onto the head; drop
  // the boom under the ceiling instead, so that it reaches back to the walls.
  if (hit->normal.y < -kCeilingNormal && at.y > from.y) {
    // A ceiling hit at height 2.5 with clearance 0.25 puts the camera at 2.25, but never below the
    // pivot.
    at.y = std::max(from.y, hit->point.y - clearance);
    // Lowering the end changes the ray's direction, so the first hit no longer applies.
    hit = firstSolid(from, at);
    if (!hit) return at;
  }
  // Pulled in at once, eased back out: the camera never passes through.
  const glm::vec3 gap = at - from;
  // A hit 2 units away with clearance 0.25 leaves the camera 1.75 from the pivot; a wall nearer
  // than the clearance puts it on the pivot itself.
  return from + gap / glm::length(gap) * std::max(hit->distance - clearance, 0.0f);
}

// With the view 4 units from the pivot, the extra pitch starts within 1 unit. At 0.5 the closeness
// is 0.5, which adds 20 degrees, so a pitch of 30 becomes 50.
float MoveCamera::lookDown(float pitch, glm::vec3 pivot, glm::vec3 at) const {
  const float full = glm::distance(pivot, currentview->position());
  if (full < 1e-4f) return pitch;
  const float closeness = std::clamp(1 - glm::distance(pivot, at) / (kCloseFraction * full), 0.0f, 1.0f);
  if (closeness == 0) return pitch;
  // An upward look may arrive as 350; without this it would count as steeper than the limit
  // instead of as -10.
  if (pitch > 180) pitch -= 360;
  return pitch >= kMaxPitch ? pitch : std::min(pitch + closeness * kClosePitch, kMaxPitch);
}

void MoveCamera::lateUpdate() {
  if (!app) return;
  const float t = std::clamp(static_cast<float>(tp::Time::deltaTime()) * trasitionSpeed, 0.0f, 1.0f);
  tp::Node& camera = node();
  glm::vec3 at = glm::mix(camera.position(), currentview->position(), t);
  glm::vec3 to = viewEuler_(currentview->rotation());
  if (clearFrom && currentview->parent() == clearFrom.get()) {
    const glm::vec3 pivot = clearFrom->position();
    // Clearing comes after the easing, so no eased step ends inside a wall, and before lookDown,
    // which measures the final spot.
    at = clearOf(pivot, at);
    to.x = lookDown(to.x, pivot, at);
  }
  camera.setPosition(at);
  const glm::vec3 from = cameraEuler_(camera.rotation());
  camera.setEulerAngles({lerpAngle(from.x, to.x, t), lerpAngle(from.y, to.y, t), lerpAngle(from.z, to.z, t)});
}

void MoveCamera::bind(tp::Binder<MoveCamera>& b) {
  b.field("trasitionSpeed", &MoveCamera::trasitionSpeed)
      .field("currentview", &MoveCamera::currentview)
      .field("app", &MoveCamera::app)
      .field("clearFrom", &MoveCamera::clearFrom)
      .field("clearance", &MoveCamera::clearance);
}

TP_REGISTER_COMPONENT(MoveCamera);
