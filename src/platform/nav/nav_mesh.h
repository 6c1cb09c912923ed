// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/nav/nav_geometry.h"

namespace tp {

/// How Recast cuts the walkable area into regions before making polygons.
enum class NavPartition {
  Layers,     ///< non-overlapping layers: fast, few polygons, good with tiles
  Watershed,  ///< the classic: the nicest polygons, the slowest
  Monotone,   ///< the fastest, long thin polygons
};

/// How a navmesh is voxelised and which agent it is cut for. The defaults suit
/// a house with rooms and doors walked by a person-sized character.
struct NavBuildSettings {
  float cellSize = 0.15f;         ///< horizontal voxel size, m (half the agent radius: door gaps stay honest)
  float cellHeight = 0.05f;       ///< vertical voxel size, m (the mesh floats up to this above floors)
  float agentRadius = 0.3f;       ///< walkable area keeps this far from walls and obstacles, m
  float agentHeight = 1.8f;       ///< headroom needed to stand, m
  float agentMaxClimb = 0.4f;     ///< steps up to this height are walked over, m
  float agentMaxSlope = 45.0f;    ///< steepest walkable slope, degrees
  float regionMinSize = 8.0f;     ///< islands smaller than this many cells squared are dropped
  float regionMergeSize = 20.0f;  ///< regions smaller than this many cells squared are merged
  float edgeMaxLength = 12.0f;    ///< longest border edge, m (0: no limit)
  float edgeMaxError = 1.3f;      ///< how far simplified borders may leave the voxel outline, cells
  float detailSampleDistance = 6.0f;  ///< height-detail sampling step, cells (0: no detail)
  float detailSampleMaxError = 1.0f;  ///< height-detail tolerance, cell heights
  int tileSize = 64;              ///< tile edge in cells; tiles let an area be rebuilt alone
  NavPartition partition = NavPartition::Layers;
  /// Above this many cells the cell size is coarsened, so a stray huge triangle
  /// cannot exhaust memory (the default holds 300 x 300 m at 0.15 m).
  double maxGridCells = 2048.0 * 2048.0;
};

/// A navigation mesh built with Recast from world-space triangles, stored as a
/// tiled Detour mesh. Query it through NavQuery. Built and used on the main
/// thread; not copyable.
///
/// Patching: rebuildArea() rebuilds just the tiles that a changed box touches,
/// from the full (updated) geometry; other tiles and their polygons stay as they
/// were. Queries made before a patch stay usable; paths through patched tiles
/// must be planned again (NavQuery and NavPathFollower do so on their own).
class NavMesh {
 public:
  NavMesh(const NavMesh&) = delete;
  NavMesh& operator=(const NavMesh&) = delete;
  ~NavMesh();

  /// Builds a navmesh. On bad input (no triangles, nothing walkable, a Recast
  /// failure) logs one error line naming `label` and returns null.
  static std::unique_ptr<NavMesh> build(const NavGeometry& geometry, const NavBuildSettings& settings = {},
                                        std::string_view label = "navmesh");

  /// What build() makes of this input, as a number: equal keys, equal meshes
  /// (for this build of Detour). A saved mesh is kept with the key it was built from.
  static std::uint64_t buildKey(const NavGeometry& geometry, const NavBuildSettings& settings);
  /// The mesh as bytes that load() turns back into the same mesh: the same
  /// tiles, polygons and polygon ids, for this build of Detour.
  std::vector<std::uint8_t> save() const;
  /// A mesh saved by save(); null (with one warning naming `label`) when the
  /// bytes are not one.
  static std::unique_ptr<NavMesh> load(std::span<const std::uint8_t> bytes, std::string_view label = "navmesh");

  /// Rebuilds the tiles touching the box [boundsMin, boundsMax] from `geometry`
  /// (the whole scene's current geometry). Returns false, with a log line, if a
  /// tile failed; the other tiles are still replaced.
  bool rebuildArea(const NavGeometry& geometry, glm::vec3 boundsMin, glm::vec3 boundsMax);

  const NavBuildSettings& settings() const;
  int polygonCount() const;
  int tileCount() const;
  glm::vec3 boundsMin() const;
  glm::vec3 boundsMax() const;
  /// Grows by one with every patch; queries use it to drop stale paths.
  unsigned revision() const;

  struct Impl;
  Impl& impl() const { return *impl_; }

 private:
  explicit NavMesh(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace tp
