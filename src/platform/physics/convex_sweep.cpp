// SPDX-License-Identifier: MIT
#include "platform/physics/convex_sweep.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "platform/physics/bullet_world.h"
#include "platform/physics/segment_distance.h"

namespace tp {
namespace {

/// A triangle mesh's part of the sweep: Bullet's per-triangle cast, behind a
/// distance test that settles most triangles the sweep's bounds meet.
struct MeshSweep : btTriangleConvexcastCallback {
  MeshSweep(const btConvexShape& shape, const btTransform& from, const btTransform& to, const btTransform& meshToWorld,
            btScalar margin, const btCollisionObject& object, btCollisionWorld::ConvexResultCallback& result)
      : btTriangleConvexcastCallback(&shape, from, to, meshToWorld, margin), object(object), result(result) {}

  // The triangle arrives in mesh space. The distance test needs world-space corners, but the
  // untouched triangle is passed on because Bullet's cast applies m_triangleToWorld itself.
  void processTriangle(btVector3* triangle, int partId, int triangleIndex) override {
    const btVector3 a = m_triangleToWorld * triangle[0];
    const btVector3 b = m_triangleToWorld * triangle[1];
    const btVector3 c = m_triangleToWorld * triangle[2];
    if (outOfReach(a, b, c)) return;
    btTriangleConvexcastCallback::processTriangle(triangle, partId, triangleIndex);
  }

  /// The swept capsule lies within the capsule at the sweep's midpoint grown by
  /// half the sweep, so a triangle farther than that from its segment is never
  /// touched. Other shapes (no character has one) keep every triangle.
  bool outOfReach(const btVector3& a, const btVector3& b, const btVector3& c) const {
    if (m_convexShape->getShapeType() != CAPSULE_SHAPE_PROXYTYPE) return false;
    const auto* capsule = static_cast<const btCapsuleShape*>(m_convexShape);
    const btVector3 from = m_convexShapeFrom.getOrigin(), to = m_convexShapeTo.getOrigin();
    const btVector3 middle = (from + to) * btScalar(0.5);
    const btVector3 axis = m_convexShapeFrom.getBasis().getColumn(capsule->getUpAxis()) * capsule->getHalfHeight();
    // A Bullet capsule's margin is its radius. With radius 0.5 and a sweep of 2 units, reach is
    // 0.5 + 1 plus the small allowances, so a triangle 1.6 from the middle segment is normally
    // skipped. The last 0.001 keeps borderline triangles in despite rounding.
    const btScalar reach = capsule->getMargin() + m_triangleCollisionMargin + (to - from).length() * btScalar(0.5) +
                           m_allowedPenetration + btScalar(1e-3);
    return segmentTriangleDistance(middle - axis, middle + axis, a, b, c) > reach;
  }

  btScalar reportHit(const btVector3& normal, const btVector3& point, btScalar fraction, int partId,
                     int triangleIndex) override {
    // An earlier triangle may already have given a nearer hit: with 0.3 stored, one at 0.5 is
    // dropped, while an equal fraction is still passed on.
    if (fraction > result.m_closestHitFraction) return fraction;
    btCollisionWorld::LocalShapeInfo info{partId, triangleIndex};
    btCollisionWorld::LocalConvexResult hit(&object, &info, normal, point, fraction);
    // The cast ran in world space, hence true for the normal. The hit points at info on this stack
    // frame, so the callback must not keep that pointer.
    return result.addSingleResult(hit, true);
  }

  const btCollisionObject& object;
  btCollisionWorld::ConvexResultCallback& result;
};

// Takes the objects whose broadphase bounds meet the sweep: meshes go through MeshSweep, other
// shapes through Bullet's own query. It stores references, so the shape, transforms and result
// must outlive it.
struct SweepVisitor : btBroadphaseRayCallback {
  SweepVisitor(const btConvexShape& shape, const btTransform& from, const btTransform& to, btScalar allowedPenetration,
               btCollisionWorld::ConvexResultCallback& result)
      : shape(shape), from(from), to(to), allowedPenetration(allowedPenetration), result(result) {
    // The broadphase reads these fields from the callback while walking its tree, so they must be
    // set before rayTest().
    m_lambda_max = aimRay(from.getOrigin(), to.getOrigin(), m_rayDirectionInverse, m_signs);
  }

  bool process(const btBroadphaseProxy* proxy) override {
    // Nothing can be nearer than a hit at fraction 0, so no further object is tested.
    if (result.m_closestHitFraction == btScalar(0)) return false;
    auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
    // The caller's filter runs before any narrow-phase work; a rejected object returns true so
    // that the walk goes on.
    if (!result.needsCollision(object->getBroadphaseHandle())) return true;
    const btCollisionShape* target = object->getCollisionShape();
    if (target->getShapeType() != TRIANGLE_MESH_SHAPE_PROXYTYPE) {
      btCollisionWorld::objectQuerySingle(&shape, from, to, object, target, object->getWorldTransform(), result,
                                          allowedPenetration);
      return true;
    }
    auto* mesh = static_cast<btBvhTriangleMeshShape*>(const_cast<btCollisionShape*>(target));
    const btTransform& meshToWorld = object->getWorldTransform();
    const btTransform toMesh = meshToWorld.inverse();
    MeshSweep sweep(shape, from, to, meshToWorld, mesh->getMargin(), *object, result);
    // Starting from the best fraction so far, rather than 1, lets Bullet discard farther triangles
    // when an earlier object was already hit.
    sweep.m_hitFraction = result.m_closestHitFraction;
    sweep.m_allowedPenetration = allowedPenetration;
    btVector3 boxMin, boxMax;
    // Only the rotation goes into the box. The end points are passed separately below, so
    // including the translation here would count it twice.
    shape.getAabb(btTransform(toMesh.getBasis() * to.getBasis()), boxMin, boxMax);
    mesh->performConvexcast(&sweep, toMesh * from.getOrigin(), toMesh * to.getOrigin(), boxMin, boxMax);
    return true;
  }

  const btConvexShape& shape;
  const btTransform& from;
  const btTransform& to;
  btScalar allowedPenetration;
  btCollisionWorld::ConvexResultCallback& result;
};

}  // namespace

// The broadphase hands candidates to SweepVisitor, and result carries the closest fraction from
// one object to the next. The broadphase box is sized from the starting rotation alone, so the
// sweep is meant for shapes that keep their orientation.
void sweepConvex(btCollisionWorld& world, const btConvexShape& shape, const btTransform& from, const btTransform& to,
                 btCollisionWorld::ConvexResultCallback& result) {
  btVector3 boxMin, boxMax;
  // Built around the origin, as rayTest() adds this box to the path between the two end points.
  shape.getAabb(btTransform(from.getBasis()), boxMin, boxMax);
  SweepVisitor visitor(shape, from, to, 0, result);  // no penetration allowed, as convexSweepTest
  world.getBroadphase()->rayTest(from.getOrigin(), to.getOrigin(), visitor, boxMin, boxMax);
}

}  // namespace tp
