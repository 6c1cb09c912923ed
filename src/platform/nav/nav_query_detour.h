// SPDX-License-Identifier: MIT
// Private to the nav module: the Detour search behind NavQuery.
#pragma once
#include "platform/nav/nav_detour.h"
#include "platform/nav/nav_query.h"

namespace tp {

struct NavQuery::Impl {
  const NavMesh* mesh = nullptr;
  glm::vec3 extents{0.0f};
  std::unique_ptr<dtNavMeshQuery, DetourQueryDeleter> query;
  dtQueryFilter filter;

  /// Nearest polygon and point within the search box; ref 0 when off the mesh.
  /// Detour picks polygons whose bounds touch the box, so a big polygon may
  /// offer a point outside it: that counts as off the mesh too.
  dtPolyRef nearest(const glm::vec3& p, glm::vec3& onMesh) const {
    dtPolyRef ref = 0;
    if (dtStatusFailed(query->findNearestPoly(ptr(p), ptr(extents), &filter, &ref, ptr(onMesh)))) return 0;
    const glm::vec3 off = glm::abs(onMesh - p);
    if (off.x > extents.x || off.y > extents.y || off.z > extents.z) return 0;
    return ref;
  }
};

/// Longest polygon corridor a path may have; longer searches end partial.
inline constexpr int kMaxPathPolys = 512;

}  // namespace tp
