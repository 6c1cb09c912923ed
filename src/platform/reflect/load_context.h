// SPDX-License-Identifier: MIT
#pragma once
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/game_object.h"

namespace tp {

using Json = nlohmann::json;

/// A scene or asset file that cannot be loaded; the message names the file,
/// object, component and field.
class LoadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// Where the loader is, for error messages.
struct LoadLocation {
  std::string file;
  std::string object;
  std::string component;
  std::string field;
  std::string describe() const;
};

/// State of one load: ids, deferred reference fix-ups, the current location.
/// References are resolved after every object of the file exists.
class LoadContext {
 public:
  LoadContext(std::string file, Scene& scene) : scene(&scene) { where.file = std::move(file); }

  /// Throws LoadError at the current location.
  [[noreturn]] void fail(const std::string& message) const;
  [[noreturn]] static void failAt(const LoadLocation& at, const std::string& message);
  /// Runs `fixup` after all objects exist, at the current location.
  void defer(std::function<void(const LoadLocation&)> fixup);
  void runFixups();

  /// Resolves a reference: null, "id", "/Path/To", {"id": ...},
  /// {"path": ...} or {"ext": n} (clones). Null json gives null; a ref that
  /// names nothing fails.
  GameObject* resolveObject(const Json& ref, const LoadLocation& at) const;

  LoadLocation where;
  Scene* scene;
  std::unordered_map<std::string, GameObject*> ids;
  /// Ids of the enclosing file when loading a prefab instance (its overrides
  /// may name objects of the scene).
  const LoadContext* outer = nullptr;
  std::vector<Ref<GameObject>> externals;

 private:
  std::vector<std::pair<LoadLocation, std::function<void(const LoadLocation&)>>> fixups_;
};

/// The registered name of a component type, else its C++ name.
std::string componentTypeName(std::type_index type);

/// State of one save (used by cloning): objects inside the saved subtree get
/// local ids, references to outside objects go to `externals`.
class SaveContext {
 public:
  Json refJson(const GameObject* target);
  std::unordered_map<const GameObject*, std::string> ids;
  std::vector<Ref<GameObject>> externals;
};

}  // namespace tp
