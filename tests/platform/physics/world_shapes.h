// SPDX-License-Identifier: MIT
#pragma once
#include <string>

#include "platform/physics/physics_world.h"

namespace tp::test {

// Short builders for the descriptors that physics world tests pass in, so that a test states only
// the values it cares about. Each sets the fields it is given and leaves the rest at the
// descriptor's defaults. A shape goes into a collider, and a pose into a collider or a body, while
// the last helper turns a step's contact events into text.
inline ShapeDesc box(glm::vec3 size) {
  ShapeDesc s;
  s.kind = ShapeKind::Box;
  s.size = size;
  return s;
}

inline ShapeDesc sphere(float r) {
  ShapeDesc s;
  s.kind = ShapeKind::Sphere;
  s.radius = r;
  return s;
}

inline ShapeDesc capsule(float r, float height) {
  ShapeDesc s;
  s.kind = ShapeKind::Capsule;
  s.radius = r;
  s.height = height;
  return s;
}

// GLM's quaternion constructor takes w first, so this is no rotation.
inline Pose at(float x, float y = 0, float z = 0) { return Pose{{x, y, z}, glm::quat(1, 0, 0, 0)}; }

inline ColliderDesc collider(ShapeDesc shape, Pose pose = {}, bool trigger = false, std::uint64_t group = 0) {
  ColliderDesc d;
  d.shape = shape;
  d.pose = pose;
  d.trigger = trigger;
  d.group = group;
  return d;
}

inline BodyDesc bodyAt(Pose pose, float mass = 1, bool kinematic = false) {
  BodyDesc d;
  d.pose = pose;
  d.mass = mass;
  d.kinematic = kinematic;
  return d;
}

/// The last step's events as letters: E enter, S stay, X exit.
inline std::string phases(const PhysicsWorld& w) {
  std::string s;
  for (const auto& e : w.contactEvents())
    s += e.phase == ContactPhase::Enter ? "E" : e.phase == ContactPhase::Stay ? "S" : "X";
  return s;
}

}  // namespace tp::test
