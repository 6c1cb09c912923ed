// SPDX-License-Identifier: MIT
#pragma once

#include <btBulletCollisionCommon.h>

namespace tp {

/// The world's convex sweep, as Bullet's convexSweepTest answers it, except
/// that a triangle mesh's triangles whose plane the swept shape never reaches
/// are left out before the costly time-of-impact search. The sweep must not
/// turn the shape (from and to share one rotation).
void sweepConvex(btCollisionWorld& world, const btConvexShape& shape, const btTransform& from, const btTransform& to,
                 btCollisionWorld::ConvexResultCallback& result);

}  // namespace tp
