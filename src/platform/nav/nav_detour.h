// SPDX-License-Identifier: MIT
// Private to the nav module: the Detour objects behind NavMesh and NavQuery.
#pragma once
#include <memory>
#include <string>

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include "platform/nav/nav_mesh.h"

namespace tp {

struct DetourMeshDeleter {
  void operator()(dtNavMesh* mesh) const { dtFreeNavMesh(mesh); }
};
struct DetourQueryDeleter {
  void operator()(dtNavMeshQuery* query) const { dtFreeNavMeshQuery(query); }
};

/// Polygon flag set on every walkable polygon (Detour's default filter needs one).
inline constexpr unsigned short kNavWalkFlag = 0x01;

struct NavMesh::Impl {
  std::string label;
  NavBuildSettings settings;  ///< as used: the cell size may be coarser than asked for a huge scene
  std::unique_ptr<dtNavMesh, DetourMeshDeleter> mesh;
  glm::vec3 origin{0.0f};     ///< corner of tile (0, 0)
  float tileWorldSize = 0.0f;
  glm::vec3 boundsMin{0.0f}, boundsMax{0.0f};
  unsigned revision = 0;
  unsigned long long serial = 0;  ///< unique per built mesh, so a path never outlives its mesh
};

inline const float* ptr(const glm::vec3& v) { return &v.x; }
inline float* ptr(glm::vec3& v) { return &v.x; }

}  // namespace tp
