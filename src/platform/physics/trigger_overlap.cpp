// SPDX-License-Identifier: MIT
#include "platform/physics/trigger_overlap.h"

#include <btBulletCollisionCommon.h>
#include <BulletCollision/CollisionShapes/btTriangleCallback.h>

#include <algorithm>
#include <cmath>

#include "platform/physics/segment_distance.h"

namespace tp {
namespace {

/// A sphere, or the segment a capsule sweeps a sphere along.
struct Rounded {
  btVector3 a, b;  // segment ends (equal for a sphere)
  btScalar radius;
};

// Reduces a sphere or capsule to a world-space segment and a radius, so one distance test serves
// both; other shapes give empty.
std::optional<Rounded> rounded(const btCollisionObject& o) {
  const btCollisionShape* s = o.getCollisionShape();
  const btTransform& t = o.getWorldTransform();
  if (s->getShapeType() == SPHERE_SHAPE_PROXYTYPE)
    return Rounded{t.getOrigin(), t.getOrigin(), static_cast<const btSphereShape*>(s)->getRadius()};
  if (s->getShapeType() == CAPSULE_SHAPE_PROXYTYPE) {
    const auto* c = static_cast<const btCapsuleShape*>(s);
    btVector3 axis(0, 0, 0);
    // Bullet's half height leaves out the caps. With radius 0.5 and a full height of 2 it is 0.5,
    // so the segment ends lie 0.5 from the centre and the caps reach 1.
    axis[c->getUpAxis()] = c->getHalfHeight();
    const btVector3 half = t.getBasis() * axis;
    return Rounded{t.getOrigin() - half, t.getOrigin() + half, c->getRadius()};
  }
  return std::nullopt;
}

const btBoxShape* boxOf(const btCollisionObject& o) {
  const btCollisionShape* s = o.getCollisionShape();
  return s->getShapeType() == BOX_SHAPE_PROXYTYPE ? static_cast<const btBoxShape*>(s) : nullptr;
}

bool roundedOverlap(const Rounded& s, const Rounded& t) {
  // The greatest distance between the segments that still overlaps by kTriggerDepth. Two spheres
  // of radius 0.5 have a reach of 0.999, so with centres 1 apart they only touch and do not count.
  // The sign is tested before squaring, because a negative reach would square to a positive limit.
  const btScalar reach = s.radius + t.radius - kTriggerDepth;
  return reach > 0 && segmentDistance2(s.a, s.b, t.a, t.b) <= reach * reach;
}

/// A sphere against a box: how deep the sphere reaches in.
bool sphereBoxOverlap(const btVector3& center, btScalar radius, const btCollisionObject& boxObject,
                      const btBoxShape& box) {
  const btVector3 he = box.getHalfExtentsWithMargin();
  // In the box's own frame its faces line up with the axes, and a rigid transform keeps distances,
  // so the radius applies unchanged.
  const btVector3 p = boxObject.getWorldTransform().invXform(center);
  // Clamping each coordinate gives the point of the box nearest to the centre; it equals p exactly
  // when the centre is inside.
  const btVector3 q(std::clamp(p.x(), -he.x(), he.x()), std::clamp(p.y(), -he.y(), he.y()),
                    std::clamp(p.z(), -he.z(), he.z()));
  // Centre outside: with a half extent of 1, p.x = 1.4 and radius 0.5, the sphere reaches 0.1 into
  // the box.
  if (q != p) return radius - (p - q).length() >= kTriggerDepth;
  // Centre inside: the way out through the nearest face adds to the radius. Half extents of 1 and
  // p = (0.7, 0, 0) leave 0.3, so radius 0.5 gives a depth of 0.8.
  const btScalar inside = std::min({he.x() - std::abs(p.x()), he.y() - std::abs(p.y()), he.z() - std::abs(p.z())});
  return radius + inside >= kTriggerDepth;
}

/// Two oriented boxes: the separating-axis test, each of the 15 axes
/// needing an overlap of kTriggerDepth.
bool boxBoxOverlap(const btCollisionObject& oa, const btBoxShape& sa, const btCollisionObject& ob,
                   const btBoxShape& sb) {
  const btMatrix3x3& ra = oa.getWorldTransform().getBasis();
  const btMatrix3x3& rb = ob.getWorldTransform().getBasis();
  const btVector3 ea = sa.getHalfExtentsWithMargin(), eb = sb.getHalfExtentsWithMargin();
  const btVector3 d = ob.getWorldTransform().getOrigin() - oa.getWorldTransform().getOrigin();
  btVector3 axesA[3], axesB[3];
  for (int i = 0; i < 3; ++i) {
    // The columns of a basis are the box's own axes in world space, which are also its face
    // normals.
    axesA[i] = ra.getColumn(i);
    axesB[i] = rb.getColumn(i);
  }
  auto separated = [&](const btVector3& axis) {
    const btScalar len2 = axis.length2();
    if (len2 < 1e-10f) return false;  // parallel edges: the face axes decide
    const btVector3 n = axis / std::sqrt(len2);
    btScalar r = 0;
    // r sums both boxes' half widths along n. Two boxes with half extents of 0.5, lined up and
    // 0.9995 apart, have r = 1 and overlap by 0.0005, which is too little and separates them.
    for (int i = 0; i < 3; ++i) r += ea[i] * std::abs(axesA[i].dot(n)) + eb[i] * std::abs(axesB[i].dot(n));
    return r - std::abs(d.dot(n)) < kTriggerDepth;
  };
  // The six face axes go first, so a pair they separate never needs the nine edge crosses.
  for (int i = 0; i < 3; ++i)
    if (separated(axesA[i]) || separated(axesB[i])) return false;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (separated(axesA[i].cross(axesB[j]))) return false;
  return true;
}

/// A box against the triangles of a mesh: the separating-axis test against
/// each triangle the box's bounds touch (the box's 3 face axes, the
/// triangle's normal and the 9 edge crosses), each axis needing an overlap of
/// kTriggerDepth; the first overlapping triangle settles it.
class BoxTriangles : public btTriangleCallback {
 public:
  // The box is given in the mesh's space, so triangles can be tested as stored, without
  // transforming each one.
  BoxTriangles(const btTransform& boxInMesh, const btVector3& halfExtents) : center_(boxInMesh.getOrigin()), he_(halfExtents) {
    for (int i = 0; i < 3; ++i) axes_[i] = boxInMesh.getBasis().getColumn(i);
  }
  // The callback cannot stop Bullet's walk, so after a hit the remaining triangles are merely
  // skipped. Subtracting the centre puts the box at the origin for overlaps().
  void processTriangle(btVector3* t, int, int) override {
    if (!hit && overlaps(t[0] - center_, t[1] - center_, t[2] - center_)) hit = true;
  }
  bool hit = false;

 private:
  bool overlaps(const btVector3& a, const btVector3& b, const btVector3& c) const {
    auto separated = [&](const btVector3& axis) {
      const btScalar len2 = axis.length2();
      // A cross product near zero, from parallel edges or a triangle without area, gives no usable
      // direction. It must count as not separating, or such a triangle would be rejected outright.
      if (len2 < 1e-10f) return false;
      const btVector3 n = axis / std::sqrt(len2);
      btScalar r = 0;
      for (int i = 0; i < 3; ++i) r += he_[i] * std::abs(axes_[i].dot(n));
      const btScalar pa = a.dot(n), pb = b.dot(n), pc = c.dot(n);
      const btScalar lo = std::min({pa, pb, pc}), hi = std::max({pa, pb, pc});
      // The box spans -r to r, and the overlap is the shorter of the two ways to push the triangle
      // out. With r = 1 and a triangle from 0.4 to 3, the ways are 0.6 and 4, so the depth is 0.6.
      return std::min(r - lo, hi + r) < kTriggerDepth;
    };
    for (const btVector3& axis : axes_)
      if (separated(axis)) return false;
    const btVector3 edges[3] = {b - a, c - b, a - c};
    if (separated(edges[0].cross(edges[1]))) return false;
    for (const btVector3& axis : axes_)
      for (const btVector3& edge : edges)
        if (separated(axis.cross(edge))) return false;
    return true;
  }

  btVector3 center_, he_;
  btVector3 axes_[3];
};

const btBvhTriangleMeshShape* meshOf(const btCollisionObject& o) {
  const btCollisionShape* s = o.getCollisionShape();
  return s->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE ? static_cast<const btBvhTriangleMeshShape*>(s) : nullptr;
}

bool boxMeshOverlap(const btCollisionObject& boxObject, const btBoxShape& box, const btCollisionObject& meshObject,
                    const btBvhTriangleMeshShape& mesh) {
  const btTransform boxInMesh = meshObject.getWorldTransform().inverse() * boxObject.getWorldTransform();
  const btVector3 he = box.getHalfExtentsWithMargin();
  const btMatrix3x3 reach = boxInMesh.getBasis().absolute();
  // Half extents of the box's bounds along the mesh's axes. A box with half extents of 1 turned 45
  // degrees about z reaches about 1.414 in x and y. These bounds are larger than the turned box,
  // so BoxTriangles still tests each triangle found.
  const btVector3 extent(reach[0].dot(he), reach[1].dot(he), reach[2].dot(he));
  BoxTriangles test(boxInMesh, he);
  mesh.processAllTriangles(&test, boxInMesh.getOrigin() - extent, boxInMesh.getOrigin() + extent);
  return test.hit;
}

}  // namespace

// Tries the box pairs first, then pairs of rounded shapes, then a sphere against a box. The box
// tests take the box first, so the arguments are swapped when it is b.
std::optional<bool> quickOverlap(const btCollisionObject& a, const btCollisionObject& b) {
  const btBoxShape* boxA = boxOf(a);
  const btBoxShape* boxB = boxOf(b);
  if (boxA && boxB) return boxBoxOverlap(a, *boxA, b, *boxB);
  if (const btBvhTriangleMeshShape* mesh = boxA ? meshOf(b) : nullptr) return boxMeshOverlap(a, *boxA, b, *mesh);
  if (const btBvhTriangleMeshShape* mesh = boxB ? meshOf(a) : nullptr) return boxMeshOverlap(b, *boxB, a, *mesh);
  const auto ra = rounded(a), rb = rounded(b);
  if (ra && rb) return roundedOverlap(*ra, *rb);
  // A sphere (or a capsule with no length) against a box.
  const auto point = [](const Rounded& r) { return (r.b - r.a).length2() <= SIMD_EPSILON; };
  if (boxA && rb && point(*rb)) return sphereBoxOverlap(rb->a, rb->radius, a, *boxA);
  if (boxB && ra && point(*ra)) return sphereBoxOverlap(ra->a, ra->radius, b, *boxB);
  // Empty means there is no quick answer, not that the shapes are apart; a capsule with length
  // against a box ends here.
  return std::nullopt;
}

}  // namespace tp
