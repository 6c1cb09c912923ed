// SPDX-License-Identifier: MIT
#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/core/scene.h"
#include "platform/reflect/asset_cache.h"
#include "platform/reflect/load_context.h"

namespace tp {

/// Builds scenes and objects from JSON through the registry.
///
/// Scene file (assets/scenes/<Name>.json): {"objects": [object, ...]}
/// Object: {"id": "local id", "name": "...", "tag": "...", "layer": 0,
///   "active": true, "position": [x,y,z], "rotation": [x,y,z] (Euler
///   degrees) or [x,y,z,w], "scale": [x,y,z],
///   "components": [{"type": "TypeName", "enabled": true, "<field>": value}],
///   "children": [object, ...]}
/// A prefab instance: {"prefab": "Name", ...object keys that override the
///   prefab root (components merge into the root's component of the same
///   type, or are added), "overrides": {"Child/Path": {object keys}}}.
/// A model instance: {"model": "Name", ...} is the same with the prefab made
///   from the node tree of assets/models/<Name>.glb (see setModelPrefabs).
/// References are resolved after all objects exist.
///
/// Errors. A content error (an unknown component type, field or object key,
/// a value of the wrong type, an enumeration member that does not exist, a
/// reference to nothing, a missing prefab) skips the smallest part that holds
/// it: the field or key, the component, or the object with its subtree. Each
/// gives one error line naming file, object, component and field, and the
/// rest of the file loads. A file that is not valid JSON, is not
/// {"objects": [...]}, or has a prefab that contains itself is refused whole.
/// In a strict load (setStrict) every content error refuses the load too.
/// A refused load leaves nothing of itself behind.
class SceneLoader {
 public:
  /// Strict loads refuse a file at its first content error; for shipped
  /// content, whose scenes must load without one. Off by default.
  static void setStrict(bool strict);
  /// Where {"model": name} objects come from: the prefab's root object for
  /// the model `name` (the renderer's model reader registers it), made once
  /// for every instance of that model.
  static void setModelPrefabs(std::function<std::shared_ptr<const Json>(const std::string& name)> source);
  /// How a load starts reading a model ahead, on a worker, once it sees the
  /// model's name in a "model" key of its scene or prefab files (the renderer's
  /// model reader registers it; `soon`: before what waits already); the build
  /// then finds it read or under way.
  static void setModelPrefetch(std::function<void(const std::string& name, bool soon)> prefetch);
  /// Reads the assets of `cache` ahead by name: wherever a scene or prefab file
  /// holds a string that names one of the files in the cache's folder (listed
  /// once), the load starts reading that file on a worker, whatever the field.
  /// A string that only happens to match costs a read on a worker; errors are
  /// still reported where the asset is found. The cache must outlive the loads.
  template <class T>
  static void readAheadByName(AssetCache<T>& cache) {
    addNamedKind([&cache] { return cache.directory(); }, cache.extension(),
                 [&cache](const std::string& name, bool soon) { cache.prefetch(name, soon); });
  }
  /// What a module starts on workers once a scene file is built and before it goes
  /// live (physics builds its mesh colliders' trees); on the loading thread.
  static void addBuiltHook(std::function<void(const Scene& built)> hook);
  [[nodiscard]] static bool strict();

  /// Starts reading scene `sceneName`'s file on a worker, and from there what it
  /// names, while the program is still starting: its next load takes the file so
  /// read (a read that failed leaves the load to read it and report why).
  static void readAhead(std::string_view sceneName);
  /// A new scene, not yet live; null after one error line when refused.
  [[nodiscard]] static std::unique_ptr<Scene> load(std::string_view sceneName);
  /// Throws LoadError (RefusedFile, or any content error when strict).
  [[nodiscard]] static std::unique_ptr<Scene> parse(const Json& file, const std::string& label, const std::string& sceneName);
  /// Builds `objects` (one object or an array) into the active scene, under
  /// `parent`; their awakes and onEnables run. Returns the first root, or
  /// null after one error line.
  static GameObject* instantiate(const Json& objects, Node* parent, const std::string& label);
  static GameObject* instantiatePrefab(std::string_view prefab, Node* parent = nullptr);
  /// Copies `original` and its subtree through the registry, field by field
  /// from object to object, as a load of its saved JSON would build it;
  /// references inside the copy point into the copy, references outside stay.
  static GameObject* clone(const GameObject& original, Node* parent = nullptr);
  /// The object and its subtree as scene JSON (ids from `sx`).
  [[nodiscard]] static Json save(const GameObject& root, SaveContext& sx);

 private:
  static void addNamedKind(std::function<std::filesystem::path()> directory, std::string extension,
                           std::function<void(const std::string& name, bool soon)> prefetch);
};

}  // namespace tp
