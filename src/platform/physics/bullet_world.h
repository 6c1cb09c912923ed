// SPDX-License-Identifier: MIT
#pragma once
// Private to the physics module: the Bullet objects behind PhysicsWorld.
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "platform/physics/overlap_tracker.h"
#include "platform/physics/physics_world.h"

namespace tp {

inline btVector3 toBt(const glm::vec3& v) { return {v.x, v.y, v.z}; }
inline glm::vec3 toGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion toBt(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
inline glm::quat toGlm(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }
inline btTransform toBt(const Pose& p) { return btTransform(toBt(p.rotation), toBt(p.position)); }
inline Pose toPose(const btTransform& t) { return {toGlm(t.getOrigin()), toGlm(t.getRotation())}; }

/// What a Bullet object stands for: its user index holds the kind, its user
/// pointer the record.
enum ProxyKind : int { kColliderProxy = 1, kBodyProxy = 2 };

/// A triangle mesh at one scale and its BVH, shared by every collider whose
/// scaled triangles are the same (see mesh_shapes.h).
struct MeshShapeData {
  std::vector<btScalar> vertices;  // x, y, z per vertex, scale applied
  std::vector<int> indices;
  btTriangleIndexVertexArray arrays;
  std::unique_ptr<btBvhTriangleMeshShape> owner;  // holds the BVH
};

struct ColliderRec {
  ColliderId id;
  std::uint64_t serial = 0;  // creation order: stable event order
  btCollisionObject object;
  std::unique_ptr<btCollisionShape> shape;
  std::shared_ptr<const MeshShapeData> mesh;  // triangle meshes only
  ShapeDesc desc;
  btTransform centerOffset = btTransform::getIdentity();
  Pose pose;  // the owner's world pose (while carried, as it was when attached)
  int layer = 0;
  bool trigger = false;
  bool enabled = true;
  bool inWorld = false;
  std::uint64_t group = 0;
  BodyId body;
  Pose ownerInBody;
  std::uint64_t dirtyPass = 0;  // trigger pass that must look at it again
  bool mover = false;  // moves by itself (a character)
  bool moved = false;  // its owner was moved since it was added
  btVector3 boundsMin, boundsMax;  // what the broadphase was last told
  btVector3 boundsAt{0, 0, 0};     // the middle of its shape's bounds then
  /// Whether its trigger pairs count: fixtures that never moved meet nothing.
  bool active() const { return mover || moved || body; }
};

struct BodyRec {
  BodyId id;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btRigidBody> body;
  float mass = 1.0f;
  bool kinematic = false;
  bool useGravity = true;
  RigidbodyConstraints constraints = RigidbodyConstraints::None;
  std::vector<ColliderId> colliders;
  std::uint64_t group = 0;  // taken from its first attached collider
  btTransform followed = btTransform::getIdentity();  // where its colliders were last placed from
  btVector3 boundsMin, boundsMax;  // a kinematic body's: what the broadphase was last told
  btVector3 boundsAt{0, 0, 0};     // the middle of its shape's bounds then
  bool boundsBehind = false;       // placed since, while no dynamic body could meet it
  /// Its last step's move, while its velocity is not worked out yet.
  struct KinematicMove {
    btTransform from = btTransform::getIdentity(), to = btTransform::getIdentity();
    btScalar step = 0;
    bool due = false;
  } move;
};

struct JointRec {
  JointId id;
  std::unique_ptr<btTypedConstraint> constraint;
  BodyId parent, child;
  btTransform inParent, inChild;
};

/// A generational slot array: handles go stale when their slot is reused.
template <class Rec, class Id>
struct Slots {
  std::vector<std::unique_ptr<Rec>> items;
  std::vector<std::uint32_t> generations;
  std::vector<std::uint32_t> freeList;

  Id insert(std::unique_ptr<Rec> rec) {
    std::uint32_t index;
    if (!freeList.empty()) {
      index = freeList.back();
      freeList.pop_back();
    } else {
      index = static_cast<std::uint32_t>(items.size());
      items.emplace_back();
      generations.push_back(0);
    }
    Id id{index, ++generations[index]};
    rec->id = id;
    items[index] = std::move(rec);
    return id;
  }
  Rec* get(Id id) const {
    if (!id || id.index >= items.size() || generations[id.index] != id.generation) return nullptr;
    return items[id.index].get();
  }
  std::unique_ptr<Rec> take(Id id) {
    if (!get(id)) return nullptr;
    freeList.push_back(id.index);
    return std::move(items[id.index]);
  }
  template <class F>
  void forEach(F&& f) const {
    for (const auto& rec : items)
      if (rec) f(*rec);
  }
};

/// A broadphase ray's direction as Bullet's ray and sweep tests keep it: the
/// inverse of the unit direction, its signs, and the length from `from` to `to`.
inline btScalar aimRay(const btVector3& from, const btVector3& to, btVector3& inverse, unsigned int signs[3]) {
  btVector3 dir = to - from;
  const btScalar length = dir.length();
  dir.normalize();
  for (int a = 0; a < 3; ++a) {
    inverse[a] = dir[a] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[a];
    signs[a] = inverse[a] < btScalar(0);
  }
  return length;
}

/// Runs only the narrow phase of the pairs that the current pass handles.
class PassDispatcher : public btCollisionDispatcher {
 public:
  enum class Pass { Dynamics, Triggers };
  using btCollisionDispatcher::btCollisionDispatcher;
  /// The trigger pass looks at pairs of fixtures, which Bullet counts as asleep;
  /// the dynamics pass leaves out two sleepers and the two bodies of a joint.
  bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
    return pass == Pass::Triggers || btCollisionDispatcher::needsCollision(a, b);
  }
  Pass pass = Pass::Dynamics;
  std::uint64_t triggerPass = 1;
};

/// Decides which broadphase pairs exist at all.
struct PairFilter : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

/// Bullet's world, with bounds updated in the step only for the bodies the solver moves:
/// kinematic bodies get theirs when they are placed (nothing else moves them), and
/// colliders sleep as static objects whose bounds move only when they are placed.
/// Its per-step passes look only at bodies, never at the colliders beside them.
class DynamicsWorld : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
  void addRigidBody(btRigidBody* body) override;
  void addRigidBody(btRigidBody* body, int group, int mask) override;
  void removeRigidBody(btRigidBody* body) override;
  void updateAabbs() override;
  void saveKinematicState(btScalar timeStep) override;
  void internalSingleStepSimulation(btScalar timeStep) override;
  /// Whether any body is one the solver moves (kinematic bodies, massless, are
  /// "static" to Bullet and not among its non-static bodies).
  bool hasDynamicBodies() const { return m_nonStaticRigidBodies.size() > 0; }

 private:
  /// No body the solver moves and nothing joined: there is nothing to solve.
  bool onlyKinematic() const;
  /// Every body in the world: Bullet lists the kinematic ones (massless, so
  /// "static" to it) only among all its collision objects.
  btAlignedObjectArray<btRigidBody*> bodies_;
};

struct PhysicsWorld::Impl {
  Impl();
  ~Impl();

  // Bullet fills its manifold and algorithm pools up front (4,096 of each, some 4 MB);
  // a few hundred cover the game's contacts, and more come from the heap.
  static btDefaultCollisionConstructionInfo poolSizes() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 512;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 512;
    return info;
  }
  btDefaultCollisionConfiguration configuration{poolSizes()};
  PassDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  DynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
  PairFilter filter;

  Slots<ColliderRec, ColliderId> colliders;
  Slots<BodyRec, BodyId> bodies;
  Slots<JointRec, JointId> joints;
  std::uint64_t nextSerial = 1;
  bool queriesHitTriggers = false;
  OverlapTracker<ColliderId> overlaps;
  std::vector<OverlapTracker<ColliderId>::Pair> overlapScratch;  // kept between steps: no allocation
  std::vector<OverlapTracker<ColliderId>::Event> eventScratch;
  std::vector<ContactEvent> events;
  std::vector<const btDbvtNode*> rayStack;  // ray casts' scratch

  void addToWorld(btCollisionObject& o);
  void insert(ColliderRec& c);
  /// Moves a character's collider by `by`: placed, the sleeping bodies it comes up
  /// to woken (so that they hear the contact), its pairs looked for once it is active.
  void shift(ColliderRec& c, const btVector3& by);
  void withdraw(ColliderRec& c);  // out of the world, contacts dropped silently
  void refresh(ColliderRec& c) { withdraw(c); insert(c); }
  void rehome(ColliderRec& c);    // new broadphase pairs, contacts kept
  void place(ColliderRec& c);     // object transform from pose (or body) and center
  Pose ownerPose(const ColliderRec& c) const;  // where its owner is (its body's part, when carried)
  void unhook(ColliderRec& c);    // off its body, left where the body had it
  /// Looks for a collider's broadphase pairs again once it first becomes active (the
  /// pair filter leaves out pairs of two fixtures).
  void refreshPairs(ColliderRec& c, bool wasActive);
  void updateBounds(ColliderRec& c);  // broadphase bounds after a move
  void updateBounds(BodyRec& b);      // a placed body's
  void catchUpKinematicBounds();      // once a dynamic body is there to meet them
  void markDirty(ColliderRec& c) { c.dirtyPass = dispatcher.triggerPass; }
  void rebuildCompound(BodyRec& b);
  void applyMass(BodyRec& b);
  void followBody(BodyRec& b);    // attached colliders take the body's pose
  void collectOverlaps();
  void dropJointsOf(BodyId body);
  /// Resting bodies sleep; a change to what they rest on or touch wakes the
  /// ones whose bounds meet the changed collider's.
  void wakeNear(const ColliderRec& c);
  void wakeNear(const btVector3& lo, const btVector3& hi);
};

ColliderRec* colliderOf(const btCollisionObject* o);
BodyRec* bodyOf(const btCollisionObject* o);
/// Works out a kinematic body's velocity from its last step's move, if not yet done.
void settleKinematicVelocity(BodyRec& rec);

}  // namespace tp
