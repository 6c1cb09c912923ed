// SPDX-License-Identifier: MIT
#include "platform/render/model_prefab.h"

#include <memory>
#include <mutex>

#include "platform/core/by_object.h"
#include "platform/reflect/scene_loader.h"
#include "platform/render/model.h"

namespace tp {

namespace {

// Turns a model's node tree into prefab JSON and supplies it to the scene loader. modelPrefab
// starts at the model's roots, and nodeObject recurses through child indices, so the JSON nests as
// the nodes do. During static initialisation two hooks are registered: one serves prefabs by model
// name from a store shared under a mutex, the other passes prefetch requests on to the model
// cache.
nlohmann::json nodeObject(const Model& model, int index) {
  const ModelNode& n = model.nodes[index];
  nlohmann::json o = {{"name", n.name},
                      {"position", {n.translation.x, n.translation.y, n.translation.z}},
                      {"rotation", {n.rotation.x, n.rotation.y, n.rotation.z, n.rotation.w}},
                      {"scale", {n.scale.x, n.scale.y, n.scale.z}}};
  if (!n.meshes.empty()) {
    bool skinned = n.skin >= 0;
    nlohmann::json renderer = {{"type", skinned ? "SkinnedMeshRenderer" : "MeshRenderer"},
                               {"model", model.name},
                               {"node", n.name}};
    // Child nodes become objects with renderers of their own, so a parent that also drew its
    // subtree would draw their meshes twice.
    if (!skinned) renderer["subtree"] = false;
    o["components"] = nlohmann::json::array({renderer});
  }
  nlohmann::json children = nlohmann::json::array();
  for (int c : n.children) children.push_back(nodeObject(model, c));
  if (!children.empty()) o["children"] = std::move(children);
  return o;
}

/// The prefab of each model read, made at its first instance: a model is never
/// changed once read, and a scene may hold it many times over.
std::shared_ptr<const nlohmann::json> sharedModelPrefab(const std::string& name) {
  static std::mutex mutex;
  static ByObject<std::shared_ptr<const nlohmann::json>> made;
  std::shared_ptr<const Model> model = Model::cache().find(name);
  // The lock is held while the prefab is built, so two threads asking for the same model cannot
  // both build it.
  std::lock_guard lock(mutex);
  if (const auto* prefab = made.find({model.get()}, model)) return *prefab;
  return made.put({model.get()}, model, std::make_shared<const nlohmann::json>(modelPrefab(*model)));
}

// The constant exists for its initialiser, which installs both hooks without any explicit call.
const bool registered = [] {
  SceneLoader::setModelPrefabs(sharedModelPrefab);
  SceneLoader::setModelPrefetch([](const std::string& name, bool soon) { Model::cache().prefetch(name, soon); });
  return true;
}();

}  // namespace

nlohmann::json modelPrefab(const Model& model) {
  nlohmann::json children = nlohmann::json::array();
  for (int root : model.roots) children.push_back(nodeObject(model, root));
  return {{"name", model.name}, {"children", std::move(children)}};
}

}  // namespace tp
