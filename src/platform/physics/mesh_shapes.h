// SPDX-License-Identifier: MIT
#pragma once
// Private to the physics module: triangle meshes and their BVHs, shared and built ahead.
#include <memory>
#include <utility>
#include <vector>

#include "platform/physics/bullet_world.h"

namespace tp {

/// The triangle mesh of `mesh` at `scale` with its BVH. Colliders whose scaled
/// triangles are the same share one, built once while any collider uses it; one
/// built ahead for this mesh and scale is taken, else it is built here.
std::shared_ptr<const MeshShapeData> sharedMeshShape(const std::shared_ptr<const ColliderMesh>& mesh, glm::vec3 scale);

/// Starts building, on workers, the meshes at the scales that colliders are about to
/// ask sharedMeshShape for (a scene just built, not yet live). What the last call
/// built and no collider took is dropped.
void buildMeshShapesAhead(const std::vector<std::pair<std::shared_ptr<const ColliderMesh>, glm::vec3>>& meshes);

/// Whether a tree for the triangles of `mesh` at `scale` is being built ahead and
/// not yet taken.
bool buildingMeshShapeAhead(const ColliderMesh& mesh, glm::vec3 scale);

}  // namespace tp
