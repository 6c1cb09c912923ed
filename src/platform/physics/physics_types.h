// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>

namespace tp {

/// Layers are 0..31; a layer mask has bit n set for layer n.
inline constexpr int kLayerCount = 32;
/// Colliders on this layer are left out of ray casts unless a mask names it.
inline constexpr int kIgnoreRaycastLayer = 2;
/// Every layer but the ignore-ray-cast layer: the default mask of queries.
inline constexpr std::uint32_t kDefaultRaycastLayers = ~(1u << kIgnoreRaycastLayer);
inline constexpr std::uint32_t kAllLayers = ~0u;

/// Freeze flags of a rigid body, read and written as one set. Position flags
/// lock movement along the world axes, rotation flags lock turning about them.
enum class RigidbodyConstraints : std::uint32_t {
  None = 0,
  FreezePositionX = 1u << 1,
  FreezePositionY = 1u << 2,
  FreezePositionZ = 1u << 3,
  FreezeRotationX = 1u << 4,
  FreezeRotationY = 1u << 5,
  FreezeRotationZ = 1u << 6,
  FreezePosition = (1u << 1) | (1u << 2) | (1u << 3),
  FreezeRotation = (1u << 4) | (1u << 5) | (1u << 6),
  FreezeAll = FreezePosition | FreezeRotation,
};

constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
  return RigidbodyConstraints(std::uint32_t(a) | std::uint32_t(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
  return RigidbodyConstraints(std::uint32_t(a) & std::uint32_t(b));
}
constexpr RigidbodyConstraints operator~(RigidbodyConstraints a) {
  return RigidbodyConstraints(~std::uint32_t(a) & std::uint32_t(RigidbodyConstraints::FreezeAll));
}
constexpr RigidbodyConstraints& operator|=(RigidbodyConstraints& a, RigidbodyConstraints b) { return a = a | b; }
constexpr RigidbodyConstraints& operator&=(RigidbodyConstraints& a, RigidbodyConstraints b) { return a = a & b; }
/// True when every flag of `flags` is set in `set`.
constexpr bool hasAll(RigidbodyConstraints set, RigidbodyConstraints flags) { return (set & flags) == flags; }

/// How addForce applies its vector.
enum class ForceMode {
  Force,           ///< continuous, uses mass: velocity gains force × step / mass over the next step
  Impulse,         ///< instant, uses mass: velocity gains impulse / mass
  Acceleration,    ///< continuous, ignores mass
  VelocityChange,  ///< instant, ignores mass
};

/// Whether one query sees trigger colliders.
enum class QueryTriggers {
  UseGlobal,  ///< as Physics::queriesHitTriggers says (default: no)
  Ignore,
  Collide,
};

/// The phase of a contact between two colliders in one fixed step.
enum class ContactPhase { Enter, Stay, Exit };

}  // namespace tp
