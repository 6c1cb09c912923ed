// SPDX-License-Identifier: MIT
#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/scene.h"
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
/// References are resolved after all objects exist; any error names the
/// file, object, component and field, and nothing of the failed load remains.
class SceneLoader {
 public:
  /// A new scene, not yet live; null after one error line on failure.
  static std::unique_ptr<Scene> load(std::string_view sceneName);
  /// Throws LoadError.
  static std::unique_ptr<Scene> parse(const Json& file, const std::string& label, const std::string& sceneName);
  /// Builds `objects` (one object or an array) into the active scene, under
  /// `parent`; their awakes and onEnables run. Returns the first root, or
  /// null after one error line.
  static GameObject* instantiate(const Json& objects, Node* parent, const std::string& label);
  static GameObject* instantiatePrefab(std::string_view prefab, Node* parent = nullptr);
  /// Copies `original` and its subtree through the registry; references
  /// inside the copy point into the copy, references outside stay.
  static GameObject* clone(const GameObject& original, Node* parent = nullptr);
  /// The object and its subtree as scene JSON (ids from `sx`).
  static Json save(const GameObject& root, SaveContext& sx);
};

}  // namespace tp
