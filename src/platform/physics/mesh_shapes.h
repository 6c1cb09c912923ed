// SPDX-License-Identifier: MIT
#pragma once
// Private to the physics module: triangle meshes and their BVHs, shared and built ahead.
// A ColliderMesh is never changed once a collider has it (a new mesh is a new object),
// so what is found for one is kept by it: its checks, and its tree at each scale.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/physics/bullet_world.h"

namespace tp {

class Model;

/// The triangles of `model`'s `node` (and, with `subtree`, of the nodes under it) in
/// the node's space. Colliders on the same node share them while any of them holds
/// them; nothing here keeps the model or the triangles alive.
std::shared_ptr<const ColliderMesh> sharedModelMesh(const std::shared_ptr<const Model>& model, int node, bool subtree);

/// Why the indices or vertices of `mesh` cannot make triangles (an index out of
/// range, a vertex that is not a number), or empty; worked out once per mesh.
const std::string& meshContentProblem(const std::shared_ptr<const ColliderMesh>& mesh);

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
