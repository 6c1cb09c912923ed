// SPDX-License-Identifier: MIT
#pragma once
#include <array>

#include <glm/vec3.hpp>

namespace tp {
class GameObject;
}

/// A trigger zone that turns a held hand tool to a preset angle.
struct TiltZone {
  const char* tag;
  glm::vec3 rotation;  ///< Euler degrees
  bool isLocal;
};

/// The zones of the hand tools. Drag3D knows the first three; DragRayCast
/// all four ("backMove" is the one in world space).
inline constexpr std::array<TiltZone, 4> kTiltZones{{
    {"leftMove", {50, -100, 100}, true},
    {"frontMove", {0, 175, 100}, true},
    {"rightMove", {220, 270, 270}, true},
    {"backMove", {0, 0, 100}, false},
}};

/// Seconds a tilt takes, linearly.
inline constexpr float kTiltSeconds = 0.5f;

/// Starts the tween-library rotate-to of `tool` for `zone`.
void tiltTo(tp::GameObject& tool, const TiltZone& zone);
