// SPDX-License-Identifier: MIT
#include "platform/physics/physics_world.h"

#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string_view>
#include <unordered_map>

#include "platform/core/assert.h"
#include "platform/physics/bullet_world.h"
#include "platform/physics/mesh_shapes.h"
#include "platform/physics/trigger_overlap.h"

namespace tp {
namespace {

// Runs a Bullet simulation behind ids for colliders, bodies and joints. A collider with a shape
// gets a static object of its own for trigger tests, and when a body carries it and it is solid,
// its shape also joins that body's compound, through which the solver sees it. A step solves,
// moves carried colliders after their bodies, then tests collider pairs and turns the answers into
// contact events. Pair rules are judged when a pair is made, so a change of group or owner takes
// the object out and puts it back, while the overlap history, keyed by serial, stays.
bool finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

std::string describe(const glm::vec3& v) {
  std::ostringstream s;
  s << "(" << v.x << ", " << v.y << ", " << v.z << ")";
  return s.str();
}

// Sizes use the magnitude of the scale, so a box at scale (-2, 1, 1) is twice as wide rather than
// negative. The centre offset and the points of a mesh keep the sign instead, which mirrors them.
glm::vec3 absScale(const ShapeDesc& d) { return glm::abs(d.scale); }

/// Capsule radius and full height after scaling, along its own axis.
std::pair<float, float> scaledCapsule(const ShapeDesc& d) {
  const glm::vec3 s = absScale(d);
  // shapeProblem refuses a direction outside 0..2 before it calls this; the clamp keeps the index
  // inside the vector whoever calls.
  const int axis = std::clamp(d.direction, 0, 2);
  // The radius grows with the larger of the two scales across the axis. With direction 1 and scale
  // (2, 3, 0.5), radius 0.5 becomes 1 (by x) and height 2 becomes 6 (by y).
  const float radial = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
  return {d.radius * radial, d.height * s[axis]};
}

// Bullet pads a convex hull outwards by its margin, so this small value keeps the hull close to
// the mesh it stands for.
constexpr float kHullMargin = 0.005f;

// Replaces the whole flag set. A collider's own object is static even while a body carries it,
// because place() moves it and not the solver.
void setStaticFlags(btCollisionObject& o, bool trigger) {
  int flags = btCollisionObject::CF_STATIC_OBJECT;
  if (trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  o.setCollisionFlags(flags);
}

}  // namespace

// The user index says which kind of record the user pointer holds, so the cast is valid only after
// that test. A body's object, like a null one, gives null here, and bodyOf mirrors this.
ColliderRec* colliderOf(const btCollisionObject* o) {
  return o && o->getUserIndex() == kColliderProxy ? static_cast<ColliderRec*>(o->getUserPointer()) : nullptr;
}
BodyRec* bodyOf(const btCollisionObject* o) {
  return o && o->getUserIndex() == kBodyProxy ? static_cast<BodyRec*>(o->getUserPointer()) : nullptr;
}

// An empty result means the shape can be built. buildShape uses this as its gate and setShape
// returns the same text, so a new rule added here takes effect in both.
std::string shapeProblem(const ShapeDesc& d) {
  if (!finite(d.center) || !finite(d.scale)) return "center or scale is not a number";
  switch (d.kind) {
    case ShapeKind::Box: {
      // The scaled size is what counts: size (1, 1, 1) at scale (1, 0, 1) has no height and is
      // refused.
      const glm::vec3 size = d.size * absScale(d);
      if (!finite(size) || size.x <= 0 || size.y <= 0 || size.z <= 0)
        return "box size " + describe(d.size) + " at scale " + describe(d.scale) + " is degenerate";
      return {};
    }
    case ShapeKind::Sphere: {
      const glm::vec3 s = absScale(d);
      // A sphere stays round by taking the largest scale: radius 0.5 at (1, 3, 2) becomes 1.5. A
      // zero on one axis is therefore accepted as long as another axis has some scale.
      const float r = d.radius * std::max({s.x, s.y, s.z});
      if (!std::isfinite(r) || r <= 0) return "sphere radius " + std::to_string(d.radius) + " is degenerate";
      return {};
    }
    case ShapeKind::Capsule: {
      if (d.direction < 0 || d.direction > 2)
        return "capsule direction " + std::to_string(d.direction) + " is not 0, 1 or 2";
      auto [r, h] = scaledCapsule(d);
      // Height 0 passes, as does any height below two radii: buildShape then leaves a cylinder of
      // length 0 between the caps, which is a ball.
      if (!std::isfinite(r) || r <= 0 || !std::isfinite(h) || h < 0)
        return "capsule radius " + std::to_string(d.radius) + " / height " + std::to_string(d.height) +
               " is degenerate";
      return {};
    }
    case ShapeKind::Mesh: {
      if (!d.mesh) return "mesh collider has no mesh";
      const ColliderMesh& m = *d.mesh;
      // A hull is made from the points alone and needs four to enclose a volume. A triangle mesh
      // is read through its indices in threes, so 7 indices are refused.
      if (d.convex) {
        if (m.vertices.size() < 4) return "convex mesh needs at least 4 vertices";
      } else if (m.indices.size() < 3 || m.indices.size() % 3 != 0) {
        return "mesh has " + std::to_string(m.indices.size()) + " indices, not whole triangles";
      }
      if (const std::string& p = meshContentProblem(d.mesh); !p.empty()) return p;
      const glm::vec3 s = absScale(d);
      if (s.x <= 0 || s.y <= 0 || s.z <= 0) return "mesh scale " + describe(d.scale) + " is degenerate";
      return {};
    }
  }
  return "unknown shape kind";
}

namespace {

/// Builds the Bullet shape of a collider (scale applied); false when bad.
bool buildShape(ColliderRec& c) {
  // The old shape goes first, so a refused description leaves c.shape null, which insert() and
  // rebuildCompound() take as nothing to add. If a compound may still point at the old shape, the
  // caller has to move it out beforehand, as setShape does.
  c.shape.reset();
  c.mesh.reset();
  const ShapeDesc& d = c.desc;
  // The signed scale applies here: centre (1, 0, 0) at scale (-2, 1, 1) lies at (-2, 0, 0), on the
  // mirrored side.
  c.centerOffset = btTransform(btQuaternion::getIdentity(), toBt(d.center * d.scale));
  if (!shapeProblem(d).empty()) return false;
  switch (d.kind) {
    case ShapeKind::Box:
      // Bullet takes half extents: size 2 at scale 3 is 6 across and goes in as 3.
      c.shape = std::make_unique<btBoxShape>(toBt(d.size * absScale(d) * 0.5f));
      break;
    case ShapeKind::Sphere: {
      const glm::vec3 s = absScale(d);
      c.shape = std::make_unique<btSphereShape>(d.radius * std::max({s.x, s.y, s.z}));
      break;
    }
    case ShapeKind::Capsule: {
      auto [r, h] = scaledCapsule(d);
      // Bullet wants the length between the two caps, while the height here includes them: radius
      // 0.5 and height 2 give 1, and height 0.8 gives 0 rather than a negative length.
      const btScalar cylinder = std::max(0.0f, h - 2 * r);
      if (d.direction == 0) c.shape = std::make_unique<btCapsuleShapeX>(r, cylinder);
      else if (d.direction == 2) c.shape = std::make_unique<btCapsuleShapeZ>(r, cylinder);
      else c.shape = std::make_unique<btCapsuleShape>(r, cylinder);
      break;
    }
    case ShapeKind::Mesh: {
      if (d.convex) {
        const ColliderMesh& m = *d.mesh;
        std::vector<btScalar> vertices;
        vertices.reserve(m.vertices.size() * 3);
        for (const auto& v : m.vertices) {
          // The scale is baked into the points, sign included, so the hull needs no scaling of its
          // own and a mirrored object gets a mirrored hull.
          const glm::vec3 p = v * d.scale;
          vertices.insert(vertices.end(), {p.x, p.y, p.z});
        }
        // The hull keeps its own copy of the points.
        auto hull = std::make_unique<btConvexHullShape>(vertices.data(), int(m.vertices.size()),
                                                        int(3 * sizeof(btScalar)));
        hull->setMargin(kHullMargin);
        c.shape = std::move(hull);
        break;
      }
      // The record keeps this beside the shape because the shape reads its arrays and tree. The
      // two have to be kept and released together, which is why setShape moves both aside.
      c.mesh = sharedMeshShape(d.mesh, d.scale);
      // A shape of its own over the shared arrays and tree: Bullet shapes carry per-use state.
      auto shape = std::make_unique<btBvhTriangleMeshShape>(const_cast<btTriangleIndexVertexArray*>(&c.mesh->arrays),
                                                            true, false);
      // The shape was constructed without building a tree, so it needs this one before it can be
      // tested. It borrows the tree and does not free it.
      shape->setOptimizedBvh(const_cast<btBvhTriangleMeshShape&>(*c.mesh->owner).getOptimizedBvh());
      c.shape = std::move(shape);
      break;
    }
  }
  c.object.setCollisionShape(c.shape.get());
  return true;
}

}  // namespace

// ---- broadphase pair rules ----

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
  // The pair cache asks this when it is about to make a pair, not for pairs it already holds. A
  // change to group, body or trigger state therefore has no effect on existing pairs until the
  // object is put back into the world.
  auto* o0 = static_cast<btCollisionObject*>(p0->m_clientObject);
  auto* o1 = static_cast<btCollisionObject*>(p1->m_clientObject);
  ColliderRec* c0 = colliderOf(o0);
  ColliderRec* c1 = colliderOf(o1);
  BodyRec* b0 = bodyOf(o0);
  BodyRec* b1 = bodyOf(o1);
  // Group 0 means no group: two objects with 0 may still meet, while two with the same non-zero
  // group never pair.
  auto sameGroup = [](std::uint64_t g0, std::uint64_t g1) { return g0 != 0 && g0 == g1; };
  // Two fixtures that never moved meet nothing: their pair is never made (a fixture's
  // pairs are looked for again when it first moves; see Impl::refreshPairs).
  if (c0 && c1) return (c0->trigger || c1->trigger) && (c0->active() || c1->active()) && !sameGroup(c0->group, c1->group);
  // Two kinematic bodies cannot push each other, so at least one of the two has to be dynamic.
  if (b0 && b1) return (!b0->kinematic || !b1->kinematic) && !sameGroup(b0->group, b1->group);
  ColliderRec* c = c0 ? c0 : c1;
  BodyRec* b = b0 ? b0 : b1;
  if (!c || !b) return false;
  // Bodies meet the free solid colliders; their own colliders act through the body.
  return !b->kinematic && !c->trigger && !c->body && !sameGroup(c->group, b->group);
}

namespace {

// The trigger pass keeps each collider pair's answer in the pair itself.
enum TriggerState : int { kUntested = 0, kApart = 1, kOverlapping = 2 };

/// Whether a pair's last narrow phase left contact points 1 mm deep.
bool manifoldsTouch(btCollisionAlgorithm& algorithm) {
  // Bullet also keeps contact points with a small gap between the surfaces, and gives depth as a
  // negative distance. Having a contact is thus not yet an overlap; the depth decides.
  btManifoldArray manifolds;
  algorithm.getAllContactManifolds(manifolds);
  for (int m = 0; m < manifolds.size(); ++m)
    for (int p = 0; p < manifolds[m]->getNumContacts(); ++p)
      if (manifolds[m]->getContactPoint(p).getDistance() <= -kTriggerDepth) return true;
  return false;
}

/// Narrow phase for the pairs of the current pass only. The trigger pass asks
/// only whether a pair overlaps: never for two fixtures, and only again when
/// one of its colliders changed since it last looked.
void passNearCallback(btBroadphasePair& pair, btCollisionDispatcher& d, const btDispatcherInfo& info) {
  auto& dispatcher = static_cast<PassDispatcher&>(d);
  auto* o0 = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
  auto* o1 = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
  ColliderRec* c0 = colliderOf(o0);
  ColliderRec* c1 = colliderOf(o1);
  const bool colliderPair = c0 && c1;
  if (dispatcher.pass == PassDispatcher::Pass::Dynamics) {
    // Collider pairs are left out of the dynamics pass, since solid colliders push through their
    // bodies. The trigger pass below does the reverse and takes nothing but collider pairs.
    if (!colliderPair) btCollisionDispatcher::defaultNearCallback(pair, d, info);
    return;
  }
  if (!colliderPair || (!c0->active() && !c1->active())) return;
  // A stored answer stands unless one of the two colliders is marked with the number of the
  // current pass. step() raises that number after each pass, so a mark made at 7 asks for one new
  // test and is out of date at 8.
  if (pair.m_internalTmpValue != kUntested && c0->dirtyPass != dispatcher.triggerPass &&
      c1->dirtyPass != dispatcher.triggerPass)
    return;
  // An empty optional means the quick test could not decide, and the full narrow phase below has
  // to.
  if (std::optional<bool> overlap = quickOverlap(*o0, *o1)) {
    pair.m_internalTmpValue = *overlap ? kOverlapping : kApart;
    return;
  }
  // Bullet creates the pair's algorithm on demand in this call. If it made none there is nothing
  // to read, and the pair counts as apart.
  btCollisionDispatcher::defaultNearCallback(pair, d, info);
  pair.m_internalTmpValue = pair.m_algorithm && manifoldsTouch(*pair.m_algorithm) ? kOverlapping : kApart;
}

}  // namespace

// ---- world ----

PhysicsWorld::Impl::Impl() {
  world.getPairCache()->setOverlapFilterCallback(&filter);
  // With this off, Bullet refreshes the bounds of active objects only. insert() puts colliders to
  // sleep, so the roomy bounds given by updateBounds are not overwritten in each step.
  world.setForceUpdateAllAabbs(false);
  // Moving proxies' tree bounds reach half their size ahead, so a body at walking
  // speed is reinserted every few steps rather than every step.
  broadphase.setVelocityPrediction(0.5f);
  // The tree of what holds still gets one pass of tidying a step, not one per hundred
  // leaves: each pass walks the whole depth of a tree that hardly changes, and costs
  // the frame more in memory traffic than it gives back to rays.
  broadphase.m_fupdates = 0;
  world.setGravity(btVector3(0, -9.81f, 0));
  dispatcher.setNearCallback(passNearCallback);
}

PhysicsWorld::Impl::~Impl() {
  // Joints go first because their constraints refer to the bodies. The Bullet world holds plain
  // pointers to objects that the records own, so all are taken out here, before the records are
  // destroyed.
  joints.forEach([&](JointRec& j) { world.removeConstraint(j.constraint.get()); });
  colliders.forEach([&](ColliderRec& c) {
    if (c.inWorld) world.removeCollisionObject(&c.object);
  });
  bodies.forEach([&](BodyRec& b) { world.removeRigidBody(b.body.get()); });
}

// Bullet's addCollisionObject makes the proxy with the shape's bare bounds, and
// every collider then moved it at once to the bounds with the contact threshold
// added (as updateSingleAabb does): a second tree insertion and pair search for
// each one. The proxy is made with those bounds straight away instead.
void PhysicsWorld::Impl::addToWorld(btCollisionObject& o) {
  btAlignedObjectArray<btCollisionObject*>& objects = world.getCollisionObjectArray();
  // Bullet finds an object by this index when removing it, so it must equal the slot filled on the
  // next line. The object must not be in the world yet; insert() checks that.
  o.setWorldArrayIndex(objects.size());
  objects.push_back(&o);
  btVector3 boundsMin, boundsMax;
  o.getCollisionShape()->getAabb(o.getWorldTransform(), boundsMin, boundsMax);
  const btVector3 threshold(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
  // The filter group and mask let everything through, because PairFilter, set as the cache's
  // callback, decides on pairs in their place.
  o.setBroadphaseHandle(world.getBroadphase()->createProxy(
      boundsMin - threshold, boundsMax + threshold, o.getCollisionShape()->getShapeType(), &o,
      btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter, world.getDispatcher()));
}

void PhysicsWorld::Impl::insert(ColliderRec& c) {
  // Does nothing for a collider that is already in, disabled or without a shape, so callers need
  // not test for these themselves.
  if (c.inWorld || !c.enabled || !c.shape) return;
  setStaticFlags(c.object, c.trigger);
  // Runs while inWorld is still false: place() then sets the transform even if it is unchanged,
  // and leaves the bounds alone, as there is no proxy yet to update.
  place(c);
  addToWorld(c.object);
  c.object.setActivationState(ISLAND_SLEEPING);  // static: its bounds move only through place()
  // The proxy's first bounds are the baseline that refit() compares with later, and their middle
  // is the point from which it measures movement.
  c.boundsMin = c.object.getBroadphaseHandle()->m_aabbMin;
  c.boundsMax = c.object.getBroadphaseHandle()->m_aabbMax;
  c.boundsAt = (c.boundsMin + c.boundsMax) * btScalar(0.5);
  c.inWorld = true;
  markDirty(c);
}

namespace {

/// Widens `boundsMin`/`boundsMax` to hold the shape at `at` with room to spare
/// all round, and more ahead of where it has been going since `boundsAt`; false
/// when they hold it already.
bool refit(const btCollisionShape& shape, const btTransform& at, btVector3& boundsMin, btVector3& boundsMax,
           btVector3& boundsAt) {
  constexpr btScalar kSlack = 0.25f, kAheadPerMove = 2, kMostAhead = 1;
  btVector3 lo, hi;
  shape.getAabb(at, lo, hi);
  const btVector3 threshold(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
  lo -= threshold;
  hi += threshold;
  // boundsAt is left as it was here, so small moves add up and the next refit sees the whole
  // distance since the last one.
  if (lo.x() >= boundsMin.x() && lo.y() >= boundsMin.y() && lo.z() >= boundsMin.z() && hi.x() <= boundsMax.x() &&
      hi.y() <= boundsMax.y() && hi.z() <= boundsMax.z())
    return false;
  const btVector3 middle = (lo + hi) * btScalar(0.5);
  // A middle that moved 0.3 along x since the last refit gives 0.6 of extra room. A jump of 2
  // would give 4 and is held to 1, so a teleport does not leave huge bounds behind.
  btVector3 ahead = (middle - boundsAt) * kAheadPerMove;
  ahead.setMax(btVector3(-kMostAhead, -kMostAhead, -kMostAhead));
  ahead.setMin(btVector3(kMostAhead, kMostAhead, kMostAhead));
  const btVector3 slack(kSlack, kSlack, kSlack), zero(0, 0, 0);
  // The extra room is split by sign so that it widens only the side the shape is heading for:
  // movement along +x raises the maximum, movement along -x lowers the minimum.
  btVector3 towardsMin = ahead, towardsMax = ahead;
  towardsMin.setMin(zero);
  towardsMax.setMax(zero);
  boundsMin = lo - slack + towardsMin;
  boundsMax = hi + slack + towardsMax;
  boundsAt = middle;
  return true;
}

}  // namespace

// Whatever moves gets bounds with room to spare: the broadphase hears of it
// again only once its shape leaves them (every update there costs a tree
// reinsertion and a pair search). Queries, the trigger pass and the narrow
// phase test exact shapes.
void PhysicsWorld::Impl::updateBounds(ColliderRec& c) {
  if (refit(*c.shape, c.object.getWorldTransform(), c.boundsMin, c.boundsMax, c.boundsAt))
    world.getBroadphase()->setAabb(c.object.getBroadphaseHandle(), c.boundsMin, c.boundsMax, world.getDispatcher());
}

// Dynamic bodies' bounds follow them exactly in the step; a kinematic one's
// when it is placed. A kinematic body's pairs are only with dynamic bodies, so
// while there is none its bounds wait. A body without a shape to bound goes
// through Bullet, which takes it out of the simulation.
void PhysicsWorld::Impl::updateBounds(BodyRec& b) {
  btRigidBody& rb = *b.body;
  if (!b.kinematic || b.compound->getNumChildShapes() == 0 || !rb.getBroadphaseHandle())
    return world.updateSingleAabb(&rb);
  if (!world.hasDynamicBodies()) {
    // catchUpKinematicBounds makes up for this when rebuildCompound adds a dynamic body. Until
    // then the proxy's bounds lag behind the body's transform.
    b.boundsBehind = true;
    return;
  }
  b.boundsBehind = false;
  if (refit(*b.compound, rb.getWorldTransform(), b.boundsMin, b.boundsMax, b.boundsAt))
    world.getBroadphase()->setAabb(rb.getBroadphaseHandle(), b.boundsMin, b.boundsMax, world.getDispatcher());
}

void PhysicsWorld::Impl::catchUpKinematicBounds() {
  bodies.forEach([&](BodyRec& b) {
    if (b.boundsBehind) updateBounds(b);
  });
}

void PhysicsWorld::Impl::refreshPairs(ColliderRec& c, bool wasActive) {
  // Pairs of two inactive colliders were never made, so only a change from inactive to active has
  // any to find. The bounds have not changed, and a plain update could be skipped as no news,
  // hence the forced one.
  if (wasActive || !c.active() || !c.inWorld) return;
  broadphase.setAabbForceUpdate(c.object.getBroadphaseHandle(), c.boundsMin, c.boundsMax, &dispatcher);
}

void PhysicsWorld::Impl::withdraw(ColliderRec& c) {
  // Unlike rehome(), this also drops the collider's overlap history, because it is leaving for
  // good or being switched off.
  if (c.inWorld) world.removeCollisionObject(&c.object);
  c.inWorld = false;
  overlaps.forget(c.serial);
}

// Taking the object out and putting it back has its pairs judged anew by PairFilter. The overlap
// history is left alone, so a trigger contact that still holds goes on instead of starting over.
void PhysicsWorld::Impl::rehome(ColliderRec& c) {
  if (!c.inWorld) return;
  world.removeCollisionObject(&c.object);
  c.inWorld = false;
  insert(c);
}

// Gives the pose of the owning node, not of the shape's centre. For a body at (5, 0, 0) turned 90
// degrees about y, an offset of (1, 0, 0) in the body comes out at (5, 0, -1).
Pose PhysicsWorld::Impl::ownerPose(const ColliderRec& c) const {
  const BodyRec* b = bodies.get(c.body);
  if (!b) return c.pose;
  const Pose bp = toPose(b->body->getWorldTransform());
  return {bp.apply(c.ownerInBody.position), bp.rotation * c.ownerInBody.rotation};
}

void PhysicsWorld::Impl::unhook(ColliderRec& c) {
  // The pose has to be read before the body is cleared, since it comes from the body's transform;
  // this leaves the collider where the body last carried it. The body's own list is not touched
  // and is up to the caller.
  c.pose = ownerPose(c);
  c.body = {};
}

// A carried collider is placed straight from its body's transform; its owner's
// pose is worked out only when asked for.
void PhysicsWorld::Impl::place(ColliderRec& c) {
  const BodyRec* b = bodies.get(c.body);
  btTransform owner;
  if (!b) owner = toBt(c.pose);
  else if (c.ownerInBody == Pose{}) owner = b->body->getWorldTransform();
  else owner = b->body->getWorldTransform() * toBt(c.ownerInBody);
  // The centre is an offset along the owner's axes (it has no rotation of its own).
  const btTransform t(owner.getBasis(), owner(c.centerOffset.getOrigin()));
  const btTransform& old = c.object.getWorldTransform();
  // An exact comparison: a collider that did not move is not marked dirty, so its pairs keep their
  // stored answers and the trigger pass skips them.
  if (old.getOrigin() == t.getOrigin() && old.getBasis() == t.getBasis() && c.inWorld) return;
  c.object.setWorldTransform(t);
  c.object.setInterpolationWorldTransform(t);
  if (c.inWorld) updateBounds(c);
  markDirty(c);
}

void PhysicsWorld::Impl::applyMass(BodyRec& b) {
  settleKinematicVelocity(b);  // a body turning dynamic sets off with it
  btRigidBody& rb = *b.body;
  if (b.kinematic) {
    // Bullet takes mass 0 as immovable by forces. b.mass keeps the requested value, which mass()
    // reports and which applies again once the body turns dynamic.
    rb.setMassProps(0, btVector3(0, 0, 0));
    rb.setCollisionFlags(rb.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    rb.setLinearVelocity(btVector3(0, 0, 0));
    rb.setAngularVelocity(btVector3(0, 0, 0));
  } else {
    btVector3 inertia(0, 0, 0);
    // Without a shape there is nothing to compute inertia from, and Bullet treats zero inertia as
    // unable to turn. A tenth of the mass stands in on each axis: mass 10 gives 1.
    if (b.compound->getNumChildShapes() > 0) b.compound->calculateLocalInertia(b.mass, inertia);
    else inertia = btVector3(1, 1, 1) * (0.1f * b.mass);
    rb.setMassProps(b.mass, inertia);
    rb.setCollisionFlags(rb.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
  }
  rb.updateInertiaTensor();
  if (b.useGravity && !b.kinematic) {
    // Bullet hands the world's gravity to bodies as they are added, unless this flag is set.
    // Gravity is set after the mass because Bullet stores it as a force computed from the current
    // mass.
    rb.setFlags(rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    rb.setGravity(world.getGravity());
  } else {
    rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    rb.setGravity(btVector3(0, 0, 0));
  }
  // A frozen axis gets factor 0 and a free one 1, so FreezePositionY alone gives (1, 0, 1). step()
  // relies on the exact 0 to recognise frozen axes.
  const auto free = [&](RigidbodyConstraints f) { return hasAll(b.constraints, f) ? 0.0f : 1.0f; };
  rb.setLinearFactor(btVector3(free(RigidbodyConstraints::FreezePositionX), free(RigidbodyConstraints::FreezePositionY),
                               free(RigidbodyConstraints::FreezePositionZ)));
  rb.setAngularFactor(btVector3(free(RigidbodyConstraints::FreezeRotationX), free(RigidbodyConstraints::FreezeRotationY),
                                free(RigidbodyConstraints::FreezeRotationZ)));
  // Speed the body already has along an axis that is now frozen is removed at once; the factors
  // alone affect only what is applied later.
  rb.setLinearVelocity(rb.getLinearVelocity() * rb.getLinearFactor());
  rb.setAngularVelocity(rb.getAngularVelocity() * rb.getAngularFactor());
  // A dynamic body at rest sleeps and costs nothing until something wakes it.
  rb.forceActivationState(b.kinematic ? DISABLE_DEACTIVATION : ACTIVE_TAG);
  // Restarts the sleep timer. The state was forced beforehand because an ordinary change cannot
  // replace DISABLE_DEACTIVATION, and a body turned dynamic would then never sleep.
  rb.activate(true);
}

void PhysicsWorld::Impl::wakeNear(const ColliderRec& c) {
  // Bounds mean something only while the collider is in the world. Callers therefore wake before
  // taking it out, and after putting it in or moving it.
  if (c.inWorld) wakeNear(c.boundsMin, c.boundsMax);
}

void PhysicsWorld::Impl::wakeNear(const btVector3& lo, const btVector3& hi) {
  bodies.forEach([&](BodyRec& b) {
    // A sleeping body does not notice that its support has gone, so those whose bounds overlap the
    // region are woken. Bounds are a rough test: a nearby body that touches nothing may wake too.
    if (b.kinematic || b.body->isActive()) return;
    btVector3 bodyLo, bodyHi;
    b.body->getAabb(bodyLo, bodyHi);
    if (TestAabbAgainstAabb2(lo, hi, bodyLo, bodyHi)) b.body->activate(true);
  });
}

void PhysicsWorld::Impl::rebuildCompound(BodyRec& b) {
  // The body leaves the world while its shape is swapped and is added again below, which has its
  // broadphase pairs made anew under its current group and kind.
  world.removeRigidBody(b.body.get());
  auto compound = std::make_unique<btCompoundShape>();
  // Taken afresh from the first collider still present. A body without colliders keeps 0 and so
  // shares a group with nobody.
  b.group = 0;
  for (ColliderId id : b.colliders) {
    ColliderRec* c = colliders.get(id);
    if (!c) continue;
    if (!b.group) b.group = c->group;
    // Triggers, disabled colliders and those without a shape stay in the body's list but add
    // nothing solid. Each setter that changes one of these states rebuilds the compound for that
    // reason.
    if (!c->shape || !c->enabled || c->trigger) continue;
    // The compound holds plain pointers to the colliders' shapes, so a shape must not be freed
    // before the compound has been rebuilt without it.
    compound->addChildShape(toBt(c->ownerInBody) * c->centerOffset, c->shape.get());
  }
  b.body->setCollisionShape(compound.get());
  b.compound = std::move(compound);
  // Needed before adding as well, because Bullet reads the static and kinematic flags while it
  // adds a body.
  applyMass(b);
  world.addRigidBody(b.body.get());
  applyMass(b);  // adding resets gravity; keep ours
  if (const btBroadphaseProxy* proxy = b.body->getBroadphaseHandle()) {
    b.boundsMin = proxy->m_aabbMin;
    b.boundsMax = proxy->m_aabbMax;
    b.boundsAt = (b.boundsMin + b.boundsMax) * btScalar(0.5);
  }
  b.boundsBehind = false;
  if (!b.kinematic) catchUpKinematicBounds();
}

void PhysicsWorld::Impl::followBody(BodyRec& b) {
  // Remembers the transform its colliders were placed by, so that step() can tell which bodies
  // have moved since and skip the rest.
  b.followed = b.body->getWorldTransform();
  for (ColliderId id : b.colliders)
    if (ColliderRec* c = colliders.get(id)) place(*c);
}

void PhysicsWorld::Impl::collectOverlaps() {
  std::vector<OverlapTracker<ColliderId>::Pair>& current = overlapScratch;
  current.clear();
  btBroadphasePairArray& pairs = world.getPairCache()->getOverlappingPairArray();
  for (int i = 0; i < pairs.size(); ++i) {
    btBroadphasePair& pair = pairs[i];
    // Reads the answers stored by the trigger pass, so this must run after it. Pairs that were
    // never tested are left out along with those found apart.
    if (pair.m_internalTmpValue != kOverlapping) continue;
    ColliderRec* c0 = colliderOf(static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject));
    ColliderRec* c1 = colliderOf(static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject));
    // A pair can outlast the state it was made in, for example after setMover(false), so activity
    // is checked again here.
    if (!c0 || !c1 || (!c0->active() && !c1->active())) continue;
    current.push_back(OverlapTracker<ColliderId>::makePair(c0->serial, c0->id, c1->serial, c1->id));
  }
  std::vector<OverlapTracker<ColliderId>::Event>& out = eventScratch;
  out.clear();
  overlaps.update(current, out);
  events.clear();
  for (const auto& e : out) events.push_back({e.phase, e.a, e.b});
}

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

// ---- colliders ----

ColliderId PhysicsWorld::addCollider(const ColliderDesc& desc) {
  auto rec = std::make_unique<ColliderRec>();
  ColliderRec& c = *rec;
  // An order given by the caller is kept, so a collider that is switched off and on again returns
  // to its old place in the order of events. 0 takes the next number of the world's own counter.
  c.serial = desc.order ? desc.order : impl_->nextSerial++;
  c.desc = desc.shape;
  c.pose = desc.pose;
  // Out-of-range layers are pulled to the nearest valid one: 40 becomes 31 and -1 becomes 0.
  c.layer = std::clamp(desc.layer, 0, kLayerCount - 1);
  c.trigger = desc.trigger;
  c.enabled = desc.enabled;
  c.group = desc.group;
  c.object.setUserIndex(kColliderProxy);
  c.object.setUserPointer(&c);
  // Moving the unique_ptr does not move the record, so both `c` and the object's user pointer stay
  // valid.
  ColliderId id = impl_->colliders.insert(std::move(rec));
  // The result may be ignored: a collider with a bad shape keeps a valid id but stays out of the
  // world until setShape gives it a good one.
  buildShape(c);
  impl_->insert(c);
  return id;
}

void PhysicsWorld::removeCollider(ColliderId id) {
  ColliderRec* c = impl_->colliders.get(id);
  if (!c) return;
  // Detaching comes first so that the body's compound lets go of this shape. Waking comes before
  // withdrawing, while the bounds still count, and the record is freed last.
  detach(id);
  impl_->wakeNear(*c);
  impl_->withdraw(*c);
  impl_->colliders.take(id);
}

bool PhysicsWorld::valid(ColliderId id) const { return impl_->colliders.get(id) != nullptr; }

std::string PhysicsWorld::setShape(ColliderId id, const ShapeDesc& shape) {
  ColliderRec* c = impl_->colliders.get(id);
  if (!c) return "no such collider";
  impl_->wakeNear(*c);
  if (c->inWorld) impl_->world.removeCollisionObject(&c->object);  // contacts go on
  c->inWorld = false;
  auto oldShape = std::move(c->shape);  // the body's compound may still point at it
  auto oldMesh = std::move(c->mesh);
  c->desc = shape;
  buildShape(*c);
  // Replaces the compound that points at the old shape. oldShape and oldMesh live until the
  // function returns, which is after this swap.
  if (BodyRec* b = impl_->bodies.get(c->body)) impl_->rebuildCompound(*b);
  impl_->insert(*c);
  if (!c->shape) impl_->overlaps.forget(c->serial);
  return c->shape ? std::string() : shapeProblem(shape);
}

bool PhysicsWorld::hasShape(ColliderId id) const {
  const ColliderRec* c = impl_->colliders.get(id);
  return c && c->shape;
}

void PhysicsWorld::setPose(ColliderId id, const Pose& pose) {
  ColliderRec* c = impl_->colliders.get(id);
  // A carried collider takes its place from its body, so a pose given directly is ignored until it
  // is detached.
  if (!c || c->body) return;
  // Setting the same pose again is no movement: a fixture stays a fixture, and no body is woken.
  if (c->pose == pose) return;
  // Read before the pose and `moved` change, since refreshPairs has to know the state from before
  // the move.
  const bool wasActive = c->active();
  c->pose = pose;
  c->moved = true;
  // Woken on both sides of the move: first the bodies near the old place, which may lose their
  // support, then those near the new one.
  impl_->wakeNear(*c);
  impl_->place(*c);
  impl_->wakeNear(*c);
  impl_->refreshPairs(*c, wasActive);
}

Pose PhysicsWorld::pose(ColliderId id) const {
  const ColliderRec* c = impl_->colliders.get(id);
  return c ? impl_->ownerPose(*c) : Pose{};
}

void PhysicsWorld::setEnabled(ColliderId id, bool enabled) {
  ColliderRec* c = impl_->colliders.get(id);
  if (!c || c->enabled == enabled) return;
  c->enabled = enabled;
  // One call on each side covers both directions. When disabling, the collider is still in the
  // world here; when enabling, it is in only by the second call.
  impl_->wakeNear(*c);
  if (enabled) impl_->insert(*c);
  else impl_->withdraw(*c);
  impl_->wakeNear(*c);
  if (BodyRec* b = impl_->bodies.get(c->body)) impl_->rebuildCompound(*b);
}

bool PhysicsWorld::enabled(ColliderId id) const {
  const ColliderRec* c = impl_->colliders.get(id);
  return c && c->enabled;
}

void PhysicsWorld::setTrigger(ColliderId id, bool trigger) {
  ColliderRec* c = impl_->colliders.get(id);
  if (!c || c->trigger == trigger) return;
  c->trigger = trigger;
  impl_->wakeNear(*c);
  impl_->refresh(*c);
  if (BodyRec* b = impl_->bodies.get(c->body)) impl_->rebuildCompound(*b);
}

bool PhysicsWorld::isTrigger(ColliderId id) const {
  const ColliderRec* c = impl_->colliders.get(id);
  return c && c->trigger;
}

void PhysicsWorld::setLayer(ColliderId id, int layer) {
  // Neither the pair rules nor the trigger pass read the layer, so a change needs no new pairs and
  // wakes nothing.
  if (ColliderRec* c = impl_->colliders.get(id)) c->layer = std::clamp(layer, 0, kLayerCount - 1);
}

int PhysicsWorld::layer(ColliderId id) const {
  const ColliderRec* c = impl_->colliders.get(id);
  return c ? c->layer : 0;
}

void PhysicsWorld::setMover(ColliderId id, bool mover) {
  if (ColliderRec* c = impl_->colliders.get(id)) {
    const bool wasActive = c->active();
    // Turning false does not remove existing pairs; the trigger pass and collectOverlaps skip
    // those with two inactive colliders.
    c->mover = mover;
    impl_->refreshPairs(*c, wasActive);
  }
}

bool PhysicsWorld::hasMoved(ColliderId id) const {
  const ColliderRec* c = impl_->colliders.get(id);
  return c && (c->moved || c->mover);
}

void PhysicsWorld::setGroup(ColliderId id, std::uint64_t group) {
  ColliderRec* c = impl_->colliders.get(id);
  if (!c || c->group == group) return;
  c->group = group;
  impl_->wakeNear(*c);
  impl_->rehome(*c);
}

std::uint64_t PhysicsWorld::serial(ColliderId id) const {
  const ColliderRec* c = impl_->colliders.get(id);
  return c ? c->serial : 0;
}

void PhysicsWorld::attach(ColliderId id, BodyId body, const Pose& ownerInBody) {
  ColliderRec* c = impl_->colliders.get(id);
  BodyRec* b = impl_->bodies.get(body);
  if (!c || !b) return;
  // Within 0.1 mm and about 0.16 degrees the offset counts as unchanged. The absolute value is
  // needed because a quaternion and its negative are the same rotation.
  const bool sameOffset = glm::length(c->ownerInBody.position - ownerInBody.position) < 1e-4f &&
                          std::abs(glm::dot(c->ownerInBody.rotation, ownerInBody.rotation)) > 1 - 1e-6f;
  if (c->body == body) {
    if (sameOffset) return;  // poses read back from nodes wobble by rounding
    c->ownerInBody = ownerInBody;  // a part moving on its body: contacts go on
    impl_->place(*c);
    // Triggers are not part of the compound, so moving one on its body spares the rebuild.
    if (!c->trigger) impl_->rebuildCompound(*b);
    return;
  }
  // A collider belongs to one body at a time, so the old body gives it up and rebuilds its
  // compound before the new one takes it.
  if (c->body) detach(id);
  c->body = body;
  c->ownerInBody = ownerInBody;
  if (std::find(b->colliders.begin(), b->colliders.end(), id) == b->colliders.end()) b->colliders.push_back(id);
  impl_->rehome(*c);  // its pairs with bodies change; trigger contacts go on
  impl_->rebuildCompound(*b);
}

void PhysicsWorld::detach(ColliderId id) {
  ColliderRec* c = impl_->colliders.get(id);
  if (!c || !c->body) return;
  BodyRec* b = impl_->bodies.get(c->body);
  // Fixes the pose while the body can still be looked up. The id then leaves the body's list
  // before the rebuild, which would otherwise add the shape again.
  impl_->unhook(*c);
  if (b) {
    std::erase(b->colliders, id);
    impl_->rebuildCompound(*b);
  }
  impl_->rehome(*c);
}

BodyId PhysicsWorld::attachedBody(ColliderId id) const {
  const ColliderRec* c = impl_->colliders.get(id);
  return c ? c->body : BodyId{};
}

// Returns world-space vertices, three to a triangle. Boxes and triangle meshes come out as they
// are; other shapes are given as a box sized by their bounds.
WorldTriangles PhysicsWorld::triangles(ColliderId id) const {
  WorldTriangles out;
  const ColliderRec* c = impl_->colliders.get(id);
  if (!c || !c->shape) return out;
  const btTransform& t = c->object.getWorldTransform();
  auto emit = [&](const btVector3& local) { out.vertices.push_back(toGlm(t * local)); };
  if (c->desc.kind == ShapeKind::Mesh && !c->desc.convex) {
    const std::vector<btScalar>& vertices = c->mesh->vertices;
    for (const int v : c->mesh->indices) {
      emit(btVector3(vertices[3 * v], vertices[3 * v + 1], vertices[3 * v + 2]));
    }
    return out;
  }
  btVector3 half;
  if (c->desc.kind == ShapeKind::Box) {
    half = static_cast<const btBoxShape*>(c->shape.get())->getHalfExtentsWithMargin();
  } else {
    btVector3 lo, hi;
    // Taken in the shape's own frame, so that emit() turns the box with the collider instead of
    // leaving it aligned to the world.
    c->shape->getAabb(btTransform::getIdentity(), lo, hi);
    half = (hi - lo) * 0.5f;
  }
  // 6 faces, 2 triangles each, wound to face outwards.
  static const int faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  auto corner = [&](int i) {
    // The bits of the corner number choose the sides, bit 0 for x, bit 1 for y and bit 2 for z:
    // corner 5 is (+x, -y, +z).
    return btVector3(i & 1 ? half.x() : -half.x(), i & 2 ? half.y() : -half.y(), i & 4 ? half.z() : -half.z());
  };
  for (const auto& f : faces) {
    emit(corner(f[0])); emit(corner(f[1])); emit(corner(f[2]));
    emit(corner(f[0])); emit(corner(f[2])); emit(corner(f[3]));
  }
  return out;
}

// ---- bodies ----

BodyId PhysicsWorld::addBody(const BodyDesc& desc) {
  auto rec = std::make_unique<BodyRec>();
  BodyRec& b = *rec;
  // Mass 0 would make Bullet treat the body as static, so it is raised to a tiny positive value. A
  // mass that is not finite becomes 1.
  b.mass = std::isfinite(desc.mass) ? std::clamp(desc.mass, 1e-7f, 1e9f) : 1.0f;
  b.kinematic = desc.kinematic;
  b.useGravity = desc.useGravity;
  b.constraints = desc.constraints & RigidbodyConstraints::FreezeAll;
  b.compound = std::make_unique<btCompoundShape>();
  // With no motion state, Bullet leaves its result in the body's world transform, which bodyPose
  // and followBody read directly.
  btRigidBody::btRigidBodyConstructionInfo info(b.mass, nullptr, b.compound.get());
  b.body = std::make_unique<btRigidBody>(info);
  b.body->setUserIndex(kBodyProxy);
  b.body->setUserPointer(&b);
  b.body->setWorldTransform(toBt(desc.pose));
  b.body->setInterpolationWorldTransform(toBt(desc.pose));
  BodyId id = impl_->bodies.insert(std::move(rec));
  impl_->rebuildCompound(b);
  setDrag(id, desc.drag, desc.angularDrag);
  return id;
}

void PhysicsWorld::removeBody(BodyId id) {
  BodyRec* b = impl_->bodies.get(id);
  if (!b) return;
  btVector3 lo, hi;
  // The bounds are read while the body is still whole; after its removal they say which sleepers
  // nearby have to wake.
  b->body->getAabb(lo, hi);
  // Constraints refer to the body, so they go before it does. The record itself is freed last,
  // because unhook() below still reads its transform to leave each collider in place.
  impl_->dropJointsOf(id);
  impl_->world.removeRigidBody(b->body.get());
  impl_->wakeNear(lo, hi);
  for (ColliderId cid : b->colliders)
    if (ColliderRec* c = impl_->colliders.get(cid)) {
      impl_->unhook(*c);
      impl_->rehome(*c);
    }
  impl_->bodies.take(id);
}

bool PhysicsWorld::valid(BodyId id) const { return impl_->bodies.get(id) != nullptr; }

void PhysicsWorld::setBodyPose(BodyId id, const Pose& pose) {
  BodyRec* b = impl_->bodies.get(id);
  if (!b) return;
  const btTransform t = toBt(pose);
  b->body->setWorldTransform(t);
  // Bullet takes a kinematic body's velocity from the gap between these two transforms: 0.1 units
  // in a step of 0.02 s is 5 units per second. A dynamic body is simply put there, so its gap is
  // closed.
  if (!b->kinematic) b->body->setInterpolationWorldTransform(t);
  b->body->activate(true);
  impl_->updateBounds(*b);
  impl_->followBody(*b);
}

Pose PhysicsWorld::bodyPose(BodyId id) const {
  const BodyRec* b = impl_->bodies.get(id);
  return b ? toPose(b->body->getWorldTransform()) : Pose{};
}

void PhysicsWorld::setKinematic(BodyId id, bool kinematic) {
  BodyRec* b = impl_->bodies.get(id);
  if (!b || b->kinematic == kinematic) return;
  b->kinematic = kinematic;
  // Closes the gap between the two transforms, so that an earlier placing is not read as motion
  // after the switch.
  b->body->setInterpolationWorldTransform(b->body->getWorldTransform());
  impl_->rebuildCompound(*b);  // re-adding refreshes its pairs
}

bool PhysicsWorld::isKinematic(BodyId id) const {
  const BodyRec* b = impl_->bodies.get(id);
  return b && b->kinematic;
}

void PhysicsWorld::setMass(BodyId id, float mass) {
  BodyRec* b = impl_->bodies.get(id);
  if (!b) return;
  // A mass that is not finite leaves the old one in place, whereas addBody, having no old one,
  // falls back to 1.
  b->mass = std::isfinite(mass) ? std::clamp(mass, 1e-7f, 1e9f) : b->mass;
  impl_->applyMass(*b);
}

float PhysicsWorld::mass(BodyId id) const {
  const BodyRec* b = impl_->bodies.get(id);
  return b ? b->mass : 0.0f;
}

void PhysicsWorld::setUseGravity(BodyId id, bool useGravity) {
  BodyRec* b = impl_->bodies.get(id);
  if (!b) return;
  b->useGravity = useGravity;
  impl_->applyMass(*b);
}

void PhysicsWorld::setConstraints(BodyId id, RigidbodyConstraints constraints) {
  BodyRec* b = impl_->bodies.get(id);
  if (!b) return;
  b->constraints = constraints & RigidbodyConstraints::FreezeAll;
  impl_->applyMass(*b);
}

RigidbodyConstraints PhysicsWorld::constraints(BodyId id) const {
  const BodyRec* b = impl_->bodies.get(id);
  return b ? b->constraints : RigidbodyConstraints::None;
}

void PhysicsWorld::setDrag(BodyId id, float drag, float angularDrag) {
  BodyRec* b = impl_->bodies.get(id);
  if (!b) return;
  // Velocity shrinks by exp(-drag) per second.
  auto damping = [](float d) { return std::isfinite(d) && d > 0 ? 1.0f - std::exp(-d) : 0.0f; };
  // Bullet scales velocity by (1 - damping)^dt. Drag 2 gives damping 0.865, which leaves
  // exp(-0.04), about 0.96, of the velocity after a step of 0.02 s. Negative drag and drag that is
  // not finite count as none.
  b->body->setDamping(damping(drag), damping(angularDrag));
}

glm::vec3 PhysicsWorld::velocity(BodyId id) const {
  BodyRec* b = impl_->bodies.get(id);
  if (!b) return glm::vec3(0);
  settleKinematicVelocity(*b);
  return toGlm(b->body->getLinearVelocity());
}

void PhysicsWorld::setVelocity(BodyId id, const glm::vec3& v) {
  BodyRec* b = impl_->bodies.get(id);
  if (!b || b->kinematic || !finite(v)) return;
  // Frozen axes are dropped here too: (3, 4, 0) with y frozen is stored as (3, 0, 0). Kinematic
  // bodies are refused above, as their velocity follows from how they are placed.
  b->body->setLinearVelocity(toBt(v) * b->body->getLinearFactor());
  b->body->activate(true);
}

glm::vec3 PhysicsWorld::angularVelocity(BodyId id) const {
  BodyRec* b = impl_->bodies.get(id);
  if (!b) return glm::vec3(0);
  settleKinematicVelocity(*b);
  return toGlm(b->body->getAngularVelocity());
}

void PhysicsWorld::setAngularVelocity(BodyId id, const glm::vec3& v) {
  BodyRec* b = impl_->bodies.get(id);
  if (!b || b->kinematic || !finite(v)) return;
  b->body->setAngularVelocity(toBt(v) * b->body->getAngularFactor());
  b->body->activate(true);
}

void PhysicsWorld::addForce(BodyId id, const glm::vec3& force, ForceMode mode) {
  BodyRec* b = impl_->bodies.get(id);
  if (!b || b->kinematic || !finite(force)) return;
  btRigidBody& rb = *b->body;
  rb.activate(true);
  switch (mode) {
    case ForceMode::Force: rb.applyCentralForce(toBt(force)); break;
    case ForceMode::Impulse: rb.applyCentralImpulse(toBt(force)); break;
    // Bullet divides by the mass, so multiplying by it first cancels it out: 3 on a body of mass 4
    // goes in as 12 and yields 3 again. VelocityChange does the same with an impulse.
    case ForceMode::Acceleration: rb.applyCentralForce(toBt(force) * b->mass); break;
    case ForceMode::VelocityChange: rb.applyCentralImpulse(toBt(force) * b->mass); break;
  }
}

// ---- joints ----

JointId PhysicsWorld::addJoint(const JointDesc& desc) {
  BodyRec* parent = impl_->bodies.get(desc.parent);
  BodyRec* child = impl_->bodies.get(desc.child);
  if (!parent || !child || parent == child) return {};
  auto rec = std::make_unique<JointRec>();
  JointRec& j = *rec;
  j.parent = desc.parent;
  j.child = desc.child;
  const btTransform frame = toBt(desc.frame);
  // The joint's world frame is stored relative to each body: a frame at (1, 2, 0) with an unturned
  // parent at (1, 0, 0) becomes (0, 2, 0). Both versions coincide at creation, so jointGap starts
  // at about 0.
  j.inParent = parent->body->getWorldTransform().inverse() * frame;
  j.inChild = child->body->getWorldTransform().inverse() * frame;
  if (desc.kind == JointKind::Hinge) {
    // Bullet's hinge turns about its frames' z axis.
    auto hinge = std::make_unique<btHingeConstraint>(*parent->body, *child->body, j.inParent, j.inChild);
    hinge->setLimit(glm::radians(desc.lowDegrees), glm::radians(desc.highDegrees));
    j.constraint = std::move(hinge);
  } else {
    auto cone = std::make_unique<btConeTwistConstraint>(*parent->body, *child->body, j.inParent, j.inChild);
    // Both swing directions get the same limit, which makes the cone round.
    const float swing = glm::radians(std::clamp(desc.swingDegrees, 0.0f, 180.0f));
    cone->setLimit(swing, swing, glm::radians(std::clamp(desc.twistDegrees, 0.0f, 180.0f)));
    j.constraint = std::move(cone);
  }
  parent->body->activate(true);
  child->body->activate(true);
  impl_->world.addConstraint(j.constraint.get(), true);  // the two bodies of a joint never collide
  return impl_->joints.insert(std::move(rec));
}

void PhysicsWorld::removeJoint(JointId id) {
  JointRec* j = impl_->joints.get(id);
  if (!j) return;
  // The bodies are woken through the constraint, so this has to come before the record that owns
  // it is freed.
  j->constraint->getRigidBodyA().activate(true);
  j->constraint->getRigidBodyB().activate(true);
  impl_->world.removeConstraint(j->constraint.get());
  impl_->joints.take(id);
}

bool PhysicsWorld::valid(JointId id) const { return impl_->joints.get(id) != nullptr; }

float PhysicsWorld::jointGap(JointId id) const {
  const JointRec* j = impl_->joints.get(id);
  if (!j) return 0;
  const BodyRec* parent = impl_->bodies.get(j->parent);
  const BodyRec* child = impl_->bodies.get(j->child);
  TP_ASSERT(parent && child, "a joint outlived one of its bodies");
  if (!parent || !child) return 0;
  // Each body carries its own copy of the anchor point; the distance between the two shows how far
  // the solver has let the joint come apart.
  const btVector3 a = (parent->body->getWorldTransform() * j->inParent).getOrigin();
  const btVector3 b = (child->body->getWorldTransform() * j->inChild).getOrigin();
  return (a - b).length();
}

void PhysicsWorld::Impl::dropJointsOf(BodyId body) {
  // Ids are gathered first because taking joints out while forEach walks the table would change it
  // underneath the walk.
  std::vector<JointId> doomed;
  joints.forEach([&](JointRec& j) {
    if (j.parent == body || j.child == body) doomed.push_back(j.id);
  });
  for (JointId id : doomed) {
    btTypedConstraint& joint = *joints.get(id)->constraint;
    joint.getRigidBodyA().activate(true);
    joint.getRigidBodyB().activate(true);
    world.removeConstraint(&joint);
    joints.take(id);
  }
}

void PhysicsWorld::setGravity(const glm::vec3& gravity) {
  if (!finite(gravity)) return;
  impl_->world.setGravity(toBt(gravity));
  // Each body holds its own gravity, so a new value has to be handed to all of them. applyMass
  // also wakes them, without which a resting body would not react.
  impl_->bodies.forEach([&](BodyRec& b) { impl_->applyMass(b); });
}

glm::vec3 PhysicsWorld::gravity() const { return toGlm(impl_->world.getGravity()); }

// ---- the step ----

void PhysicsWorld::step(float dt) {
  Impl& w = *impl_;
  // Cleared before the time check, so a refused step does not leave the previous step's events to
  // be delivered again.
  w.events.clear();
  // Written as a negated comparison so that NaN is refused along with zero and negative times.
  if (!(dt > 0) || !std::isfinite(dt)) return;
  // Only the solver moves bodies in the step, and only dynamic ones.
  const bool solving = w.world.hasDynamicBodies();
  // Frozen coordinates stay exactly where they are, whatever the solver does.
  struct Held { BodyRec* body; btVector3 origin; };
  std::vector<Held> held;
  if (solving) w.bodies.forEach([&](BodyRec& b) {
    if (!b.kinematic && (b.constraints & RigidbodyConstraints::FreezePosition) != RigidbodyConstraints::None)
      held.push_back({&b, b.body->getWorldTransform().getOrigin()});
  });

  w.dispatcher.pass = PassDispatcher::Pass::Dynamics;
  // With 0 substeps Bullet takes one step of exactly dt, without splitting it or carrying time
  // over to the next call.
  w.world.stepSimulation(dt, 0, dt);

  // Only the frozen axes are put back: with y frozen, a body that went from (1, 2, 3) to (1.1,
  // 1.998, 3) ends at (1.1, 2, 3).
  for (const Held& h : held) {
    btTransform t = h.body->body->getWorldTransform();
    btVector3 o = t.getOrigin();
    const btVector3 f = h.body->body->getLinearFactor();
    for (int axis = 0; axis < 3; ++axis)
      if (f[axis] == 0) o[axis] = h.origin[axis];
    t.setOrigin(o);
    h.body->body->setWorldTransform(t);
  }
  // Colliders follow what the step moved; the others were placed when their body was.
  if (solving) w.bodies.forEach([&](BodyRec& b) {
    // Bodies that did not move cost no placing. This comes after the frozen axes are put back and
    // before the trigger pass, so triggers are tested at the final positions.
    if (!(b.body->getWorldTransform() == b.followed)) w.followBody(b);
  });

  // The broadphase made the pairs of everything that moved as it moved (its
  // collide runs once a step, in the dynamics pass: a second one would send
  // every proxy moved this step back to the fixed tree and rebuild it next step).
  w.dispatcher.pass = PassDispatcher::Pass::Triggers;
  w.dispatcher.dispatchAllCollisionPairs(w.world.getPairCache(), w.world.getDispatchInfo(), &w.dispatcher);
  // Raised only after the pass: done earlier, it would make the marks left by this step's moves
  // look out of date, and moved pairs would keep their old answers.
  ++w.dispatcher.triggerPass;
  w.dispatcher.pass = PassDispatcher::Pass::Dynamics;
  w.collectOverlaps();
}

const std::vector<ContactEvent>& PhysicsWorld::contactEvents() const { return impl_->events; }

void PhysicsWorld::setQueriesHitTriggers(bool hit) { impl_->queriesHitTriggers = hit; }
bool PhysicsWorld::queriesHitTriggers() const { return impl_->queriesHitTriggers; }

}  // namespace tp
