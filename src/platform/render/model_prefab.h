// SPDX-License-Identifier: MIT
#pragma once
#include <nlohmann/json.hpp>

namespace tp {

class Model;

/// The model's node tree as a prefab's root object: one object per node with
/// its rest pose, named as the node; a node with meshes gets a MeshRenderer
/// (or, skinned, a SkinnedMeshRenderer) that draws that node alone. Bones are
/// plain objects, so the animator moves them and things can hang from them.
[[nodiscard]] nlohmann::json modelPrefab(const Model& model);

}  // namespace tp
