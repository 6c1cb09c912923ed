// SPDX-License-Identifier: MIT
#pragma once
#include <memory>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

namespace tp {

class NavMesh;

enum class NavPathStatus {
  Complete,      ///< the path ends at the destination
  Partial,       ///< the destination is not reachable; the path ends at the nearest reachable point
  StartOffMesh,  ///< no navmesh near the start
  EndOffMesh,    ///< no navmesh near the destination
  NoMesh,        ///< there is no navmesh at all
};

const char* toString(NavPathStatus status);

/// A path as straight-line corners, from the start's point on the mesh to the end.
struct NavPath {
  NavPathStatus status = NavPathStatus::StartOffMesh;
  std::vector<glm::vec3> corners;

  bool complete() const { return status == NavPathStatus::Complete; }
  /// Sum of the segment lengths (0 for no corners).
  float length() const;
};

/// Searches a NavMesh (Detour's dtNavMeshQuery). Keeps working across
/// NavMesh::rebuildArea. Must not outlive its mesh. Main thread only: the
/// search state is shared by all calls.
class NavQuery {
 public:
  /// `searchExtents`: half sizes of the box around a point in which the mesh
  /// is looked for; a point farther from the mesh counts as off the mesh.
  explicit NavQuery(const NavMesh& mesh, glm::vec3 searchExtents = defaultSearchExtents());
  ~NavQuery();
  NavQuery(const NavQuery&) = delete;
  NavQuery& operator=(const NavQuery&) = delete;

  /// 1 m sideways and 2 m up or down: covers a character pressed against a wall
  /// or furniture, whose pivot may sit anywhere up its body.
  static glm::vec3 defaultSearchExtents() { return {1.0f, 2.0f, 1.0f}; }

  /// The nearest point on the mesh, or nothing if none lies within the search box.
  std::optional<glm::vec3> nearestPoint(glm::vec3 p) const;
  /// Path between two points (each first moved to its nearest point on the mesh).
  NavPath findPath(glm::vec3 from, glm::vec3 to) const;
  /// True when a complete path joins the two points.
  bool reachable(glm::vec3 from, glm::vec3 to) const { return findPath(from, to).complete(); }

  glm::vec3 searchExtents() const;
  const NavMesh& mesh() const;

  struct Impl;
  Impl& impl() const { return *impl_; }

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace tp
