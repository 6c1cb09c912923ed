// SPDX-License-Identifier: MIT
// Ray casts and the character capsule's sweep-and-slide.
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "platform/physics/bullet_world.h"
#include "platform/physics/convex_sweep.h"

namespace tp {
namespace {

/// Whether a world point lies inside (or on) a collider's convex shape.
/// Triangle meshes have no inside: rays skip their back faces instead.
bool containsPoint(const ColliderRec& c, const btVector3& worldPoint) {
  const btTransform& t = c.object.getWorldTransform();
  // In the shape's own frame the box, sphere and capsule are centred on the origin, so the tests
  // below need only absolute values and lengths.
  const btVector3 p = t.invXform(worldPoint);
  const btCollisionShape* shape = c.shape.get();
  switch (shape->getShapeType()) {
    case BOX_SHAPE_PROXYTYPE: {
      const btVector3 h = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
      return std::abs(p.x()) <= h.x() && std::abs(p.y()) <= h.y() && std::abs(p.z()) <= h.z();
    }
    case SPHERE_SHAPE_PROXYTYPE:
      return p.length() <= static_cast<const btSphereShape*>(shape)->getRadius();
    case CAPSULE_SHAPE_PROXYTYPE: {
      const auto* cap = static_cast<const btCapsuleShape*>(shape);
      const int axis = cap->getUpAxis();
      btVector3 q = p;
      // Measures from the capsule's core segment: the part of the axis coordinate within the half
      // height counts as zero. With half height 1, radius 0.5 and p = (0.3, 1.2, 0) on a Y
      // capsule, q is (0.3, 0.2, 0), about 0.36 long, so the point is inside.
      q[axis] = std::max(btScalar(0), std::abs(p[axis]) - cap->getHalfHeight());
      return q.length() <= cap->getRadius();
    }
    default:
      if (shape->isConvex()) {
        btGjkEpaSolver2::sResults r;
        // The solver takes the transform itself, so it gets the world point and not `p`. A
        // negative distance means the point is inside.
        return btGjkEpaSolver2::SignedDistance(worldPoint, 0, static_cast<const btConvexShape*>(shape), t, r) < 0;
      }
      return false;
  }
}

/// Ray against a box in its own frame (slab test); false when the ray
/// misses it within `best` or starts inside it.
bool rayBox(const btVector3& from, const btVector3& delta, const btVector3& half, btScalar& best, btVector3& normal) {
  // Both are fractions of `delta`, not lengths. Starting `exit` at `best` makes a box that lies
  // beyond the closest hit so far fail like a miss.
  btScalar enter = 0, exit = best;
  int axisIn = -1;
  for (int a = 0; a < 3; ++a) {
    // A ray parallel to this pair of faces would divide by almost zero. It either runs outside
    // them and misses, or this axis sets no limit.
    if (std::abs(delta[a]) < 1e-12f) {
      if (std::abs(from[a]) > half[a]) return false;
      continue;
    }
    btScalar t0 = (-half[a] - from[a]) / delta[a], t1 = (half[a] - from[a]) / delta[a];
    if (t0 > t1) std::swap(t0, t1);
    // For half size 1, from -5 and delta 10, the ray enters at 0.4 and leaves at 0.6. The strict
    // comparison leaves `axisIn` unset when the origin is within or on the near face of every
    // slab, which is how a start inside is told apart below.
    if (t0 > enter) { enter = t0; axisIn = a; }
    exit = std::min(exit, t1);
    if (enter > exit) return false;
  }
  if (axisIn < 0) return false;  // the origin is inside
  best = enter;
  normal = btVector3(0, 0, 0);
  // The normal faces against the ray: one travelling towards +x enters through the -x face.
  normal[axisIn] = delta[axisIn] > 0 ? -1 : 1;
  return true;
}

/// Closest hit; boxes are tested here directly (most of a house), other
/// shapes by Bullet's narrow phase.
struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
  RayCallback(const btVector3& from, const btVector3& to, std::uint32_t mask, bool triggers)
      : ClosestRayResultCallback(from, to), mask(mask), triggers(triggers) {
    // Makes triangle hits one-sided, so a ray starting behind a mesh's surface passes out through
    // it.
    m_flags = btTriangleRaycastCallback::kF_FilterBackfaces;
  }
  // Both filters and, for boxes, does the whole test. A box hit is recorded right here, so true is
  // returned only for shapes that still need the narrow phase.
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const ColliderRec* c = colliderOf(static_cast<btCollisionObject*>(proxy->m_clientObject));
    if (!c || !(mask >> c->layer & 1u) || (!triggers && c->trigger)) return false;
    const int type = c->shape->getShapeType();
    // A sphere or capsule around the ray's start never blocks it (addSingleResult):
    // spare it the narrow phase (the owner's sight rays start inside his own capsule).
    if (type == SPHERE_SHAPE_PROXYTYPE || type == CAPSULE_SHAPE_PROXYTYPE)
      return !containsPoint(*c, m_rayFromWorld);
    if (type != BOX_SHAPE_PROXYTYPE) return true;
    const btTransform& t = c->object.getWorldTransform();
    const btVector3 from = t.invXform(m_rayFromWorld);
    // A direction is only rotated, never translated. Rotation keeps lengths, so fractions found in
    // the box's frame compare directly with m_closestHitFraction.
    const btVector3 delta = t.getBasis().transpose() * (m_rayToWorld - m_rayFromWorld);
    const btVector3 half = static_cast<const btBoxShape*>(c->shape.get())->getHalfExtentsWithMargin();
    btScalar fraction = m_closestHitFraction;
    btVector3 n;
    if (rayBox(from, delta, half, fraction, n)) {
      // Bullet declares this method const, yet the box hit must be stored. The cast is valid
      // because the callback is created as a non-const object.
      auto* self = const_cast<RayCallback*>(this);
      self->m_closestHitFraction = fraction;
      self->m_collisionObject = &c->object;
      self->m_hitNormalWorld = t.getBasis() * n;
      self->m_hitPointWorld = m_rayFromWorld.lerp(m_rayToWorld, fraction);
    }
    // False even after a hit, since the result is already stored and the narrow phase would only
    // repeat the work.
    return false;
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    const ColliderRec* c = colliderOf(r.m_collisionObject);
    // Returning the unchanged fraction rejects this hit while the search goes on for others.
    if (!c || containsPoint(*c, m_rayFromWorld)) return m_closestHitFraction;
    return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
  }
  std::uint32_t mask;
  bool triggers;
};

/// The closest solid collider that opposes the sweep's direction.
struct SweepCallback : btCollisionWorld::ClosestConvexResultCallback {
  // The direction is normalized, so `from` and `to` must differ; moveCharacter stops before
  // sweeping a distance under 1e-6.
  SweepCallback(const ColliderRec& self, const btVector3& from, const btVector3& to)
      : ClosestConvexResultCallback(from, to), self(self), direction((to - from).normalized()) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const ColliderRec* c = colliderOf(static_cast<btCollisionObject*>(proxy->m_clientObject));
    if (!c || c == &self || c->trigger) return false;
    // Group 0 means no group and collides with every other solid collider. Members of the same
    // nonzero group pass through each other.
    return self.group == 0 || c->group != self.group;
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                     : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    // The normal points out of the obstacle, so only a clearly negative dot product means moving
    // into it. Walking along (1, 0, 0) on a floor with normal (0, 1, 0) gives 0, so the floor does
    // not stop the walk.
    if (n.dot(direction) > -1e-4f) return m_closestHitFraction;  // touching while moving away
    return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
  }
  const ColliderRec& self;
  btVector3 direction;
};

/// The world's ray test, visiting the broadphase trees in Bullet's own order
/// but leaving out branches whose bounds the ray enters beyond the closest hit
/// found so far (Bullet follows the ray to its end, so a long sight ray meets
/// every box along it). What is left out could only hold farther hits.
void castRay(btDbvtBroadphase& broadphase, std::vector<const btDbvtNode*>& stack, const btVector3& from,
             const btVector3& to, RayCallback& cb) {
  btVector3 inverse;
  unsigned int signs[3];
  const btScalar length = aimRay(from, to, inverse, signs);
  // Room for rounding between a node's bounds and the exact shapes inside.
  const btScalar slack = btScalar(1e-3) + length * btScalar(1e-5);
  const btTransform fromT(btQuaternion::getIdentity(), from), toT(btQuaternion::getIdentity(), to);
  // The trees share one callback, so a hit in the first already shortens the search in the second.
  for (const btDbvt& tree : broadphase.m_sets) {
    if (!tree.m_root) continue;
    // The stack belongs to the world and is reused to save allocations. Each cast overwrites it,
    // so two casts on one world must not run at the same time.
    stack.assign(1, tree.m_root);
    while (!stack.empty()) {
      const btDbvtNode* node = stack.back();
      stack.pop_back();
      const btVector3 bounds[2] = {node->volume.Mins(), node->volume.Maxs()};
      // Recomputed for every node because the closest hit moves nearer during the walk. For a
      // length of 100 and a hit at fraction 0.2, the slack is 0.002 and nodes entered beyond
      // 20.002 are skipped.
      const btScalar reach = std::min(length, cb.m_closestHitFraction * length + slack);
      btScalar entry = 1;
      if (!btRayAabb2(from, inverse, signs, bounds, entry, 0, reach)) continue;
      if (node->isinternal()) {
        stack.push_back(node->childs[0]);
        stack.push_back(node->childs[1]);
        continue;
      }
      // Nothing can be nearer than a hit at the very start, so the remaining leaves need no test.
      if (cb.m_closestHitFraction == btScalar(0)) continue;
      auto* proxy = static_cast<btBroadphaseProxy*>(node->data);
      auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
      if (cb.needsCollision(proxy))
        btCollisionWorld::rayTestSingle(fromT, toT, object, object->getCollisionShape(), object->getWorldTransform(),
                                        cb);
    }
  }
}

}  // namespace

std::optional<RayHit> PhysicsWorld::raycast(const Ray& ray, float maxDistance, std::uint32_t layerMask,
                                            QueryTriggers triggers) const {
  const float length = glm::length(ray.direction);
  // Written as negated comparisons so that NaN is refused along with zero and negative values.
  if (!(length > 0) || !std::isfinite(length) || !(maxDistance > 0)) return std::nullopt;
  const glm::vec3 dir = ray.direction / length;
  // The ray needs a finite end point, so an unlimited distance becomes a long finite one. A finite
  // maxDistance is used as given.
  const float reach = std::isfinite(maxDistance) ? maxDistance : 1e6f;
  const btVector3 from = toBt(ray.origin);
  const btVector3 to = toBt(ray.origin + dir * reach);
  const bool hitTriggers = triggers == QueryTriggers::Collide ||
                           (triggers == QueryTriggers::UseGlobal && impl_->queriesHitTriggers);
  RayCallback cb(from, to, layerMask, hitTriggers);
  castRay(impl_->broadphase, impl_->rayStack, from, to, cb);
  if (!cb.hasHit()) return std::nullopt;
  // Needs no null check: both places that record a hit first make sure the object has a collider
  // record.
  const ColliderRec* c = colliderOf(cb.m_collisionObject);
  RayHit hit;
  hit.collider = c->id;
  hit.point = toGlm(cb.m_hitPointWorld);
  hit.normal = glm::normalize(toGlm(cb.m_hitNormalWorld));
  // `dir` has unit length, so the fraction times `reach` is a distance in world units, whatever
  // the length of the caller's direction.
  hit.distance = cb.m_closestHitFraction * reach;
  return hit;
}

namespace {

/// Colliders (not bodies) that touch the query object, filtered like rays.
struct OverlapCallback : btCollisionWorld::ContactResultCallback {
  OverlapCallback(std::uint32_t mask, bool triggers) : mask(mask), triggers(triggers) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const ColliderRec* c = colliderOf(static_cast<btCollisionObject*>(proxy->m_clientObject));
    return c && (mask >> c->layer & 1u) && (triggers || !c->trigger);
  }
  btScalar addSingleResult(btManifoldPoint& p, const btCollisionObjectWrapper* a, int, int,
                           const btCollisionObjectWrapper* b, int, int) override {
    // Bullet may also report points that are merely close, with a positive distance. Zero still
    // counts as touching.
    if (p.getDistance() > 0) return 0;
    // Either side of the contact may be the collider, so both are looked up. One collider can give
    // several contact points, hence the check for duplicates.
    for (const btCollisionObjectWrapper* w : {a, b})
      if (const ColliderRec* c = colliderOf(w->getCollisionObject()))
        if (std::find(found.begin(), found.end(), c) == found.end()) found.push_back(c);
    return 0;
  }
  std::uint32_t mask;
  bool triggers;
  std::vector<const ColliderRec*> found;
};

}  // namespace

std::vector<ColliderId> PhysicsWorld::overlapSphere(const glm::vec3& center, float radius, std::uint32_t layerMask,
                                                    QueryTriggers triggers) const {
  std::vector<ColliderId> out;
  const bool hitTriggers = triggers == QueryTriggers::Collide ||
                           (triggers == QueryTriggers::UseGlobal && impl_->queriesHitTriggers);
  if (!(radius > 0) || !std::isfinite(radius) || !std::isfinite(center.x) || !std::isfinite(center.y) ||
      !std::isfinite(center.z))
    return out;
  btSphereShape sphere(radius);
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(center)));
  OverlapCallback cb(layerMask, hitTriggers);
  impl_->world.contactTest(&probe, cb);
  // Contacts arrive in broadphase order; sorting by serial gives callers a repeatable order.
  std::sort(cb.found.begin(), cb.found.end(),
            [](const ColliderRec* a, const ColliderRec* b) { return a->serial < b->serial; });
  for (const ColliderRec* c : cb.found) out.push_back(c->id);
  return out;
}

bool PhysicsWorld::lineOfSight(const glm::vec3& from, const glm::vec3& to, std::uint32_t layerMask,
                               QueryTriggers triggers) const {
  const glm::vec3 delta = to - from;
  const float length = glm::length(delta);
  // Coincident points have nothing between them, and raycast would have no direction to follow.
  if (!(length > 0)) return true;
  // The raw difference serves as the direction because raycast normalizes it; `length` ends the
  // ray at `to`. A convex collider around `from` does not block the view, just as raycast ignores
  // it.
  return !raycast(Ray{from, delta}, length, layerMask, triggers);
}

CharacterMoveResult PhysicsWorld::moveCharacter(ColliderId id, const glm::vec3& delta,
                                                const CharacterMoveSettings& settings) {
  CharacterMoveResult result;
  ColliderRec* c = impl_->colliders.get(id);
  // An unknown id, a collider carried by a body or a non-finite move changes nothing and returns
  // the default result.
  if (!c || c->body || !std::isfinite(delta.x) || !std::isfinite(delta.y) || !std::isfinite(delta.z))
    return result;
  if (!c->shape || !c->shape->isConvex() || !c->inWorld) {
    // Nothing to collide with: the move goes through.
    impl_->shift(*c, toBt(delta));
    result.moved = delta;
    return result;
  }
  const auto* shape = static_cast<const btConvexShape*>(c->shape.get());
  // Compared with the normal's y below. A 45 degree limit gives about 0.707, so a surface with
  // normal y 0.8 is ground and one with 0.6 is a side.
  const float groundCos = std::cos(glm::radians(std::clamp(settings.slopeLimit, 0.0f, 90.0f)));
  const btTransform start = c->object.getWorldTransform();
  btTransform at = start;
  btVector3 remaining = toBt(delta);
  // Each pass sweeps what is left of the move and bends it along the surface hit. At least one
  // pass runs even if maxSlides is zero or negative; motion left after the last pass is dropped.
  for (int slide = 0; slide < std::max(1, settings.maxSlides); ++slide) {
    const btScalar distance = remaining.length();
    if (distance < 1e-6f) break;
    // Copying `at` and changing only the origin keeps the rotation equal at both ends, as
    // sweepConvex requires.
    btTransform to = at;
    to.setOrigin(at.getOrigin() + remaining);
    SweepCallback cb(*c, at.getOrigin(), to.getOrigin());
    sweepConvex(impl_->world, *shape, at, to, cb);
    if (!cb.hasHit()) {
      at = to;
      break;
    }
    const btVector3 dir = remaining / distance;
    // Stops skinWidth short of the contact, so the next sweep starts with a gap. A distance of 2,
    // a hit at 0.5 and a skin of 0.08 give 0.92; the clamp prevents a backward step when the
    // obstacle is nearer than the skin.
    const btScalar travel = std::max(btScalar(0), cb.m_closestHitFraction * distance - settings.skinWidth);
    at.setOrigin(at.getOrigin() + dir * travel);
    const btVector3 n = cb.m_hitNormalWorld.normalized();
    if (n.y() >= groundCos) result.below = true;
    else if (n.y() <= -groundCos) result.above = true;
    else result.sides = true;
    const btVector3 left = dir * (distance - travel);
    // Removes the part that points into the surface: (0.6, -0.8, 0) left over on a floor with
    // normal (0, 1, 0) becomes (0.6, 0, 0).
    remaining = left - n * left.dot(n);  // slide along what stopped us
  }
  result.moved = toGlm(at.getOrigin() - start.getOrigin());
  // The loop moves only the local `at`; the collider itself is shifted once, by the total.
  impl_->shift(*c, at.getOrigin() - start.getOrigin());
  return result;
}

void PhysicsWorld::Impl::shift(ColliderRec& c, const btVector3& by) {
  // Read before the pose changes, because refreshPairs at the end is given the activity from
  // before the move. The new pose must be set before place, and the collider placed before its
  // neighbours are woken.
  const bool wasActive = c.active();
  c.pose.position += toGlm(by);
  c.moved = true;
  place(c);
  wakeNear(c);
  refreshPairs(c, wasActive);
}

}  // namespace tp
