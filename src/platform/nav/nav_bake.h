// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <vector>

#include "platform/reflect/asset_cache.h"

namespace tp {

/// Navmeshes of a scene built ahead of time, each kept under the build key of
/// the geometry and settings it was built from (NavMesh::buildKey). A scene
/// whose navigation input has one of those keys loads that mesh instead of
/// building it; any other input (the house edited since) builds as usual.
/// One scene may need several: its levels switch different colliders on.
///
/// File: assets/navmesh/<scene>.navmesh, written by `trespass bake-navmesh`.
/// A scene without one builds its navmesh as it always did.
struct NavBake {
  struct Entry {
    std::uint64_t key = 0;
    std::vector<std::uint8_t> mesh;  ///< NavMesh::save()
  };
  std::vector<Entry> entries;

  /// The entry built from input with this key, or null.
  const Entry* find(std::uint64_t key) const;
  /// Adds an entry, replacing the one of the same key.
  void put(Entry entry);

  std::vector<std::uint8_t> encode() const;
  /// Null when `bytes` are not a bake.
  static std::shared_ptr<const NavBake> decode(std::span<const std::uint8_t> bytes);
  /// Writes encode() to `file`; false (with one error line) when it cannot.
  bool write(const std::filesystem::path& file) const;

  /// The bakes by scene name; a scene without a file has none (null).
  static AssetCache<const NavBake>& cache();
};

}  // namespace tp
