// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/core/ref.h"
#include "platform/physics/physics_types.h"
#include "platform/physics/ray.h"

namespace tp {

class Collider;
class GameObject;
class Rigidbody;

/// What a ray met.
struct RaycastHit {
  Ref<Collider> collider;
  Ref<GameObject> gameObject;      ///< the collider's object
  Ref<Rigidbody> rigidbody;        ///< the body carrying the collider, if any
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};
  float distance = 0.0f;
};

/// A solid collider of the scene that no rigid body carries (walls, floors,
/// furniture), for the navigation mesh. Triangles are in world space, three
/// vertices each, facing out: cross(b - a, c - a) points away from the solid.
struct StaticColliderGeometry {
  Ref<Collider> collider;
  bool isBox = false;
  glm::vec3 center{0.0f};       ///< boxes: world centre
  glm::vec3 halfExtents{0.0f};  ///< boxes: scaled half sizes
  glm::quat rotation{1, 0, 0, 0};
  std::vector<glm::vec3> triangles;
};

/// Queries and settings of the running engine's physics.
class Physics {
 public:
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();

  /// The first collider along the ray within maxDistance on the layers of
  /// `layerMask` (default: all but the ignore-ray-cast layer). A collider that
  /// contains the ray's origin is not hit. Triggers count as `triggers` says.
  static std::optional<RaycastHit> raycast(const Ray& ray, float maxDistance = kInfinity,
                                           std::uint32_t layerMask = kDefaultRaycastLayers,
                                           QueryTriggers triggers = QueryTriggers::UseGlobal);
  static std::optional<RaycastHit> raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance = kInfinity,
                                           std::uint32_t layerMask = kDefaultRaycastLayers,
                                           QueryTriggers triggers = QueryTriggers::UseGlobal) {
    return raycast(Ray{origin, direction}, maxDistance, layerMask, triggers);
  }
  /// The bool-and-out-parameter form.
  static bool raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity,
                      std::uint32_t layerMask = kDefaultRaycastLayers,
                      QueryTriggers triggers = QueryTriggers::UseGlobal);

  /// Every collider a sphere around `center` overlaps or touches, by creation order.
  [[nodiscard]] static std::vector<Ref<Collider>> overlapSphere(glm::vec3 center, float radius,
                                                  std::uint32_t layerMask = kDefaultRaycastLayers,
                                                  QueryTriggers triggers = QueryTriggers::UseGlobal);
  /// True when no collider on the mask lies between the two points.
  [[nodiscard]] static bool lineOfSight(glm::vec3 from, glm::vec3 to, std::uint32_t layerMask = kDefaultRaycastLayers,
                          QueryTriggers triggers = QueryTriggers::UseGlobal);

  /// Whether queries hit trigger colliders (one global setting, default false).
  static bool queriesHitTriggers();
  static void setQueriesHitTriggers(bool hit);

  static glm::vec3 gravity();
  static void setGravity(glm::vec3 gravity);

  /// Every enabled, solid collider of an active object that no Rigidbody
  /// carries (character controllers left out), in creation order.
  static std::vector<StaticColliderGeometry> staticGeometry();

  /// The layer mask of the named layers' numbers.
  static std::uint32_t layerMask(std::initializer_list<int> layers);
};

}  // namespace tp
