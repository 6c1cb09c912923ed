// SPDX-License-Identifier: MIT
#pragma once
#include "platform/physics/collider.h"

namespace tp {

/// Which sides a move touched something on.
enum class CollisionFlags : unsigned { None = 0, Sides = 1, Above = 2, Below = 4 };
constexpr CollisionFlags operator|(CollisionFlags a, CollisionFlags b) { return CollisionFlags(unsigned(a) | unsigned(b)); }
constexpr bool any(CollisionFlags f, CollisionFlags which) { return (unsigned(f) & unsigned(which)) != 0; }

/// A capsule that moves by explicit vectors, stopped by solid colliders and
/// sliding along them; not moved by the physics step. It is a collider of its
/// own (trigger zones see it) and is never carried by a Rigidbody. The capsule
/// stands along the node's y axis: `height` (caps included) and `radius`
/// around `center`.
class CharacterController : public Collider {
 public:
  glm::vec3 center{0.0f};
  float radius = 0.5f;
  float height = 2.0f;
  float slopeLimit = 45.0f;  ///< degrees: steeper surfaces are walls
  float skinWidth = 0.01f;   ///< gap kept to what blocks a move

  /// Moves by `motion` (world units, world axes) with collisions; writes the
  /// node's position. Returns what was touched.
  CollisionFlags move(glm::vec3 motion);
  /// The last move touched ground below.
  bool isGrounded() const { return grounded_; }
  CollisionFlags collisionFlags() const { return flags_; }
  /// The velocity of the last move (distance moved / frame time).
  glm::vec3 velocity() const { return velocity_; }

  ShapeDesc shape() const override;
  bool carriedByBodies() const override { return false; }
  static void bind(Binder<CharacterController>& b);

 private:
  bool grounded_ = false;
  CollisionFlags flags_ = CollisionFlags::None;
  glm::vec3 velocity_{0.0f};
};

}  // namespace tp
