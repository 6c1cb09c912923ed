// SPDX-License-Identifier: MIT
#include "platform/physics/convex_sweep.h"

#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "platform/physics/segment_distance.h"

namespace tp {
namespace {

/// A triangle mesh's part of the sweep: Bullet's per-triangle cast, behind a
/// distance test that settles most triangles the sweep's bounds meet.
struct MeshSweep : btTriangleConvexcastCallback {
  MeshSweep(const btConvexShape& shape, const btTransform& from, const btTransform& to, const btTransform& meshToWorld,
            btScalar margin, const btCollisionObject& object, btCollisionWorld::ConvexResultCallback& result)
      : btTriangleConvexcastCallback(&shape, from, to, meshToWorld, margin), object(object), result(result) {}

  void processTriangle(btVector3* triangle, int partId, int triangleIndex) override {
    const btVector3 a = m_triangleToWorld * triangle[0];
    const btVector3 b = m_triangleToWorld * triangle[1];
    const btVector3 c = m_triangleToWorld * triangle[2];
    if (outOfReach(a, b, c)) return;
    btTriangleConvexcastCallback::processTriangle(triangle, partId, triangleIndex);
  }

  /// The swept shape lies within the shape at the sweep's midpoint grown by
  /// half the sweep, so a triangle farther than that from its core (a
  /// capsule's segment, else the shape less its margin) is never touched.
  bool outOfReach(const btVector3& a, const btVector3& b, const btVector3& c) const {
    const btVector3 from = m_convexShapeFrom.getOrigin(), to = m_convexShapeTo.getOrigin();
    const btTransform middle(m_convexShapeFrom.getBasis(), (from + to) * btScalar(0.5));
    const btScalar reach = m_convexShape->getMargin() + m_triangleCollisionMargin + (to - from).length() * btScalar(0.5) +
                           m_allowedPenetration + btScalar(1e-3);
    if (m_convexShape->getShapeType() == CAPSULE_SHAPE_PROXYTYPE) {
      const auto* capsule = static_cast<const btCapsuleShape*>(m_convexShape);
      const btVector3 axis = middle.getBasis().getColumn(capsule->getUpAxis()) * capsule->getHalfHeight();
      return segmentTriangleDistance(middle.getOrigin() - axis, middle.getOrigin() + axis, a, b, c) > reach;
    }
    btTriangleShape triangle(a, b, c);
    triangle.setMargin(m_triangleCollisionMargin);
    btGjkEpaSolver2::sResults r;
    if (!btGjkEpaSolver2::Distance(m_convexShape, middle, &triangle, btTransform::getIdentity(), to - from, r))
      return false;
    return r.distance > reach;
  }

  btScalar reportHit(const btVector3& normal, const btVector3& point, btScalar fraction, int partId,
                     int triangleIndex) override {
    if (fraction > result.m_closestHitFraction) return fraction;
    btCollisionWorld::LocalShapeInfo info{partId, triangleIndex};
    btCollisionWorld::LocalConvexResult hit(&object, &info, normal, point, fraction);
    return result.addSingleResult(hit, true);
  }

  const btCollisionObject& object;
  btCollisionWorld::ConvexResultCallback& result;
};

struct SweepVisitor : btBroadphaseRayCallback {
  SweepVisitor(const btConvexShape& shape, const btTransform& from, const btTransform& to, btScalar allowedPenetration,
               btCollisionWorld::ConvexResultCallback& result)
      : shape(shape), from(from), to(to), allowedPenetration(allowedPenetration), result(result) {
    btVector3 dir = to.getOrigin() - from.getOrigin();
    m_lambda_max = dir.length();
    dir.normalize();
    for (int a = 0; a < 3; ++a) {
      m_rayDirectionInverse[a] = dir[a] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[a];
      m_signs[a] = m_rayDirectionInverse[a] < btScalar(0);
    }
  }

  bool process(const btBroadphaseProxy* proxy) override {
    if (result.m_closestHitFraction == btScalar(0)) return false;
    auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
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
    sweep.m_hitFraction = result.m_closestHitFraction;
    sweep.m_allowedPenetration = allowedPenetration;
    btVector3 boxMin, boxMax;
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

void sweepConvex(btCollisionWorld& world, const btConvexShape& shape, const btTransform& from, const btTransform& to,
                 btCollisionWorld::ConvexResultCallback& result) {
  btVector3 boxMin, boxMax;
  shape.getAabb(btTransform(from.getBasis()), boxMin, boxMax);
  SweepVisitor visitor(shape, from, to, 0, result);  // no penetration allowed, as convexSweepTest
  world.getBroadphase()->rayTest(from.getOrigin(), to.getOrigin(), visitor, boxMin, boxMax);
}

}  // namespace tp
