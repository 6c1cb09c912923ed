// SPDX-License-Identifier: MIT
#pragma once

#include <LinearMath/btVector3.h>

namespace tp {

/// The squared shortest distance between the segments p1q1 and p2q2.
btScalar segmentDistance2(const btVector3& p1, const btVector3& q1, const btVector3& p2, const btVector3& q2);

/// The shortest distance between the segment pq and the triangle abc (0 where
/// they meet). A capsule touches a triangle when this is at most its radius.
btScalar segmentTriangleDistance(const btVector3& p, const btVector3& q, const btVector3& a, const btVector3& b,
                                 const btVector3& c);

}  // namespace tp
