// SPDX-License-Identifier: MIT
#include "platform/nav/nav_mesh_agent.h"

#include <cmath>

#include "platform/core/game_object.h"
#include "platform/nav/nav_system.h"
#include "platform/reflect/registry.h"

namespace tp {
namespace {

/// A node that moved farther than this since the agent wrote it was moved by someone else.
constexpr float kWarpTolerance = 1e-3f;

}  // namespace

TP_REGISTER_COMPONENT(NavMeshAgent);

void NavMeshAgent::bind(Binder<NavMeshAgent>& b) {
  b.field("maxSpeed", &NavMeshAgent::maxSpeed)
      .field("speed", &NavMeshAgent::maxSpeed)
      .field("acceleration", &NavMeshAgent::acceleration)
      .field("stoppingDistance", &NavMeshAgent::stoppingDistance)
      .field("autoBraking", &NavMeshAgent::autoBraking)
      .field("isStopped", &NavMeshAgent::isStopped)
      .field("updatePosition", &NavMeshAgent::updatePosition)
      .field("updateRotation", &NavMeshAgent::updateRotation)
      .field("angularSpeed", &NavMeshAgent::angularSpeed)
      .op("SetDestination", &NavMeshAgent::setDestination)
      .op("ResetPath", &NavMeshAgent::resetPath)
      .op("Warp", &NavMeshAgent::warp);
}

void NavMeshAgent::setDestination(glm::vec3 destination) { follower_.setDestination(destination); }

// Without a destination this gives the follower's own position, so a distance measured to it is
// zero. resetPath leaves the old point stored in the follower, which must not leak out here.
glm::vec3 NavMeshAgent::destination() const {
  return follower_.hasDestination() ? follower_.destination() : follower_.position();
}

void NavMeshAgent::resetPath() { follower_.resetPath(); }

void NavMeshAgent::warp(glm::vec3 position) {
  follower_.warp(position);
  // Remembering the written position lets the next advance see its own write at the node instead
  // of taking it as a second warp.
  if (updatePosition) {
    node().setPosition(position);
    written_ = position;
    wrote_ = true;
  }
}

glm::vec3 NavMeshAgent::desiredVelocity() const {
  return isActiveAndEnabled() ? follower_.desiredVelocity() : glm::vec3(0.0f);
}

glm::vec3 NavMeshAgent::velocity() const { return isActiveAndEnabled() ? follower_.velocity() : glm::vec3(0.0f); }

// Uses the fields as they are now, so a changed stoppingDistance counts at once, against the
// distance left from the last advance.
bool NavMeshAgent::reachedDestination() const { return follower_.arrived(steering()); }

NavSteering NavMeshAgent::steering() const {
  NavSteering s;
  s.maxSpeed = maxSpeed;
  s.acceleration = acceleration;
  s.stoppingDistance = stoppingDistance;
  s.autoBraking = autoBraking;
  s.isStopped = isStopped;
  return s;
}

void NavMeshAgent::onEnable() {
  follower_.setLabel(gameObject().name());
  // Gives the follower a known position; without one a plan fails.
  follower_.warp(node().position());
  wrote_ = false;
  NavSystem::get().add(*this);
}

void NavMeshAgent::onDisable() {
  follower_.resetPath();
  // find returns null when no engine exists, and then there is no list to leave.
  if (NavSystem* system = NavSystem::find()) system->remove(*this);
}

void NavMeshAgent::advance(float dt) {
  Node& body = node();
  const glm::vec3 at = body.position();
  // Only an agent with somewhere to go needs the navmesh (and may build it).
  const NavQuery* query = follower_.hasDestination() ? NavSystem::get().query() : nullptr;
  if (!updatePosition) {
    follower_.update(query, dt, steering(), at);
    // Makes a later switch to updatePosition start from wherever the node is then.
    wrote_ = false;
    return;
  }
  // A node 0.01 m from the last written point was moved by other code: the warp zeroes the
  // velocity and forces a new plan. A 0.0005 m difference is taken as rounding.
  if (!wrote_ || glm::distance(at, written_) > kWarpTolerance) follower_.warp(at);
  follower_.update(query, dt, steering(), std::nullopt);
  written_ = follower_.position();
  wrote_ = true;
  body.setPosition(written_);
  if (updateRotation) turnTowards(follower_.velocity(), dt);
}

void NavMeshAgent::turnTowards(glm::vec3 direction, float dt) {
  direction.y = 0.0f;
  if (glm::length(direction) < 1e-3f) return;
  Node& body = node();
  const glm::vec3 forward = body.forward();
  const float current = std::atan2(forward.x, forward.z);
  const float wanted = std::atan2(direction.x, direction.z);
  // Takes the short way round: from 170 to -170 degrees the plain difference is -340, which
  // remainder turns into 20. At 120 degrees per second and a dt of 0.05 s the turn is clamped to
  // 6, giving 176.
  const float delta = std::remainder(wanted - current, 2.0f * glm::pi<float>());
  // A negative angularSpeed counts as zero, since std::clamp needs its lower bound not above its
  // upper one.
  const float step = glm::radians(std::max(angularSpeed, 0.0f)) * dt;
  const float yaw = current + std::clamp(delta, -step, step);
  // The rotation is built from yaw alone, so pitch and roll on the node are lost.
  body.setRotation(glm::angleAxis(yaw, glm::vec3(0, 1, 0)));
}

}  // namespace tp
