// SPDX-License-Identifier: MIT
#pragma once
// The collision and dynamics world behind the physics components. It speaks
// only our own types; Bullet stays inside the module's .cpp files.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/physics/physics_types.h"
#include "platform/physics/ray.h"

namespace tp {

/// A position and rotation in world space (no scale).
struct Pose {
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  bool operator==(const Pose&) const = default;
  glm::vec3 apply(const glm::vec3& local) const { return position + rotation * local; }
};

/// Triangles for a mesh collider: three indices per triangle. A triangle
/// (a, b, c) faces the side that cross(b - a, c - a) points to.
struct ColliderMesh {
  std::vector<glm::vec3> vertices;
  std::vector<std::uint32_t> indices;
};

enum class ShapeKind { Box, Sphere, Capsule, Mesh };

/// A collider's shape in its owner's local units; `scale` (the owner's world
/// scale) is applied to all of it when the shape is built.
struct ShapeDesc {
  ShapeKind kind = ShapeKind::Box;
  glm::vec3 center{0.0f};  ///< offset from the owner's origin
  glm::vec3 size{1.0f};    ///< box: full edge lengths
  float radius = 0.5f;     ///< sphere, capsule
  float height = 2.0f;     ///< capsule: full height, caps included
  int direction = 1;       ///< capsule axis: 0 = x, 1 = y, 2 = z
  std::shared_ptr<const ColliderMesh> mesh;
  bool convex = false;     ///< mesh: collide as its convex hull
  glm::vec3 scale{1.0f};
  bool operator==(const ShapeDesc&) const = default;
};

/// Why the shape cannot be built, or empty when it can.
std::string shapeProblem(const ShapeDesc& shape);

/// A checked handle: stale after removal (the slot's generation moves on).
struct ColliderId {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;  ///< 0: never set
  explicit operator bool() const { return generation != 0; }
  bool operator==(const ColliderId&) const = default;
};
struct BodyId {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;
  explicit operator bool() const { return generation != 0; }
  bool operator==(const BodyId&) const = default;
};

struct ColliderDesc {
  ShapeDesc shape;
  Pose pose;                 ///< the owner's world pose
  int layer = 0;
  bool trigger = false;
  bool enabled = true;
  std::uint64_t group = 0;   ///< colliders sharing a non-zero group never touch each other
  std::uint64_t order = 0;   ///< event order key, unique (0: creation order)
};

struct BodyDesc {
  float mass = 1.0f;
  bool kinematic = false;
  bool useGravity = true;
  RigidbodyConstraints constraints = RigidbodyConstraints::None;
  float drag = 0.0f;         ///< linear damping per second
  float angularDrag = 0.05f;
  Pose pose;
};

struct JointId {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;
  explicit operator bool() const { return generation != 0; }
  bool operator==(const JointId&) const = default;
};

enum class JointKind {
  ConeTwist,  ///< swings in a cone about the frame's x axis and twists about it
  Hinge,      ///< turns about the frame's z axis only
};

/// Holds two bodies together at a pivot. `frame` is the joint's world pose
/// when it is made; each body keeps it in its own frame from then on.
struct JointDesc {
  JointKind kind = JointKind::ConeTwist;
  BodyId parent, child;
  Pose frame;
  float swingDegrees = 45;  ///< cone-twist: half-angle of the swing cone
  float twistDegrees = 30;  ///< cone-twist: twist either way
  float lowDegrees = -90;   ///< hinge limits
  float highDegrees = 0;
};

struct RayHit {
  ColliderId collider;
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};
  float distance = 0.0f;
};

/// A trigger contact of the last step. `a` has the lower order key.
struct ContactEvent {
  ContactPhase phase;
  ColliderId a, b;
};

struct CharacterMoveSettings {
  float skinWidth = 0.01f;     ///< gap kept to what blocks the move
  float slopeLimit = 45.0f;    ///< degrees; steeper surfaces count as walls
  int maxSlides = 4;
};

struct CharacterMoveResult {
  glm::vec3 moved{0.0f};  ///< how far the capsule actually went
  bool below = false;     ///< touched ground (a surface within the slope limit)
  bool sides = false;
  bool above = false;
};

/// World-space triangles of a collider (for the navigation mesh builder).
struct WorldTriangles {
  std::vector<glm::vec3> vertices;  ///< three per triangle
};

/// Colliders, rigid bodies, trigger contacts and queries.
///
/// Colliders are posed by their owner each fixed step (setPose) unless they
/// are attached to a body, whose pose they then follow. step() integrates the
/// bodies, moves their colliders, then finds the trigger contacts at the new
/// poses: a pair overlaps when one of its colliders is a trigger, both are
/// enabled and their shapes overlap (by 1 mm at least: faces resting on each
/// other do not count). Pairs inside one group never count, nor pairs of two
/// fixtures: colliders that no body carries, that are no mover and whose pose
/// never changed since they were added (zones, walls and floors as placed).
class PhysicsWorld {
 public:
  PhysicsWorld();
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // Colliders. A collider whose shape is bad stays in the world without a
  // shape (nothing touches or hits it) until a good shape is set.
  ColliderId addCollider(const ColliderDesc& desc);
  void removeCollider(ColliderId id);
  bool valid(ColliderId id) const;
  /// Rebuilds the shape (contacts go on); returns the problem and keeps no
  /// shape (its contacts end silently) when it is bad.
  std::string setShape(ColliderId id, const ShapeDesc& shape);
  bool hasShape(ColliderId id) const;
  /// The owner's world pose; ignored while attached to a body.
  void setPose(ColliderId id, const Pose& pose);
  Pose pose(ColliderId id) const;
  /// Switching off ends the collider's contacts without exits; on again, it enters anew.
  void setEnabled(ColliderId id, bool enabled);
  bool enabled(ColliderId id) const;
  /// Changing the flag restarts the collider's contacts like switching it off and on.
  void setTrigger(ColliderId id, bool trigger);
  bool isTrigger(ColliderId id) const;
  void setLayer(ColliderId id, int layer);
  int layer(ColliderId id) const;
  void setGroup(ColliderId id, std::uint64_t group);
  /// A mover (a character) counts as moving from the start.
  void setMover(ColliderId id, bool mover);
  /// Whether its owner's pose changed since it was added (or it is a mover).
  bool hasMoved(ColliderId id) const;
  /// The order key (creation order unless given; 0 for stale ids).
  std::uint64_t serial(ColliderId id) const;
  /// The collider follows `body`; `ownerInBody` is its owner's pose in the body's frame.
  void attach(ColliderId id, BodyId body, const Pose& ownerInBody);
  void detach(ColliderId id);
  BodyId attachedBody(ColliderId id) const;
  /// The collider's surface as world-space triangles (boxes: 12, meshes: all;
  /// spheres and capsules: their bounding box).
  WorldTriangles triangles(ColliderId id) const;

  // Rigid bodies.
  BodyId addBody(const BodyDesc& desc);
  void removeBody(BodyId id);
  bool valid(BodyId id) const;
  /// Kinematic bodies move there during the next step (pushing dynamic ones);
  /// dynamic bodies are put there at once, keeping their velocity.
  void setBodyPose(BodyId id, const Pose& pose);
  Pose bodyPose(BodyId id) const;
  void setKinematic(BodyId id, bool kinematic);
  bool isKinematic(BodyId id) const;
  void setMass(BodyId id, float mass);
  float mass(BodyId id) const;
  void setUseGravity(BodyId id, bool useGravity);
  void setConstraints(BodyId id, RigidbodyConstraints constraints);
  RigidbodyConstraints constraints(BodyId id) const;
  void setDrag(BodyId id, float drag, float angularDrag);
  glm::vec3 velocity(BodyId id) const;
  void setVelocity(BodyId id, const glm::vec3& velocity);
  glm::vec3 angularVelocity(BodyId id) const;
  void setAngularVelocity(BodyId id, const glm::vec3& velocity);
  /// Kinematic bodies ignore forces.
  void addForce(BodyId id, const glm::vec3& force, ForceMode mode);

  // Joints. Removing either body removes its joints first.
  [[nodiscard]] JointId addJoint(const JointDesc& desc);
  void removeJoint(JointId id);
  bool valid(JointId id) const;
  /// How far the joint's two frames have drifted apart, m (0 when held exactly).
  float jointGap(JointId id) const;

  void setGravity(const glm::vec3& gravity);
  glm::vec3 gravity() const;

  /// One fixed step of `dt` seconds; afterwards contactEvents() holds its events.
  void step(float dt);
  /// The last step's trigger contacts: exits, enters, stays, each by order key.
  const std::vector<ContactEvent>& contactEvents() const;

  /// The one global "queries hit triggers" setting (default false).
  void setQueriesHitTriggers(bool hit);
  bool queriesHitTriggers() const;

  /// The first collider along the ray within maxDistance on the layers of
  /// `layerMask`. A collider containing the ray's origin is not hit.
  std::optional<RayHit> raycast(const Ray& ray, float maxDistance,
                                std::uint32_t layerMask = kDefaultRaycastLayers,
                                QueryTriggers triggers = QueryTriggers::UseGlobal) const;

  /// Every collider that a sphere of `radius` around `center` overlaps or
  /// touches, on the layers of `layerMask`, each once, by creation order.
  [[nodiscard]] std::vector<ColliderId> overlapSphere(const glm::vec3& center, float radius,
                                        std::uint32_t layerMask = kDefaultRaycastLayers,
                                        QueryTriggers triggers = QueryTriggers::UseGlobal) const;

  /// True when no collider on the layers of `layerMask` lies on the segment
  /// from `from` to `to` (colliders containing `from` do not block, as in raycast).
  [[nodiscard]] bool lineOfSight(const glm::vec3& from, const glm::vec3& to,
                   std::uint32_t layerMask = kDefaultRaycastLayers,
                   QueryTriggers triggers = QueryTriggers::UseGlobal) const;

  /// Moves a (capsule) collider by `delta`, stopping at solid colliders and
  /// sliding along them. Its pose is updated; triggers do not block.
  CharacterMoveResult moveCharacter(ColliderId id, const glm::vec3& delta,
                                    const CharacterMoveSettings& settings = {});

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace tp
