// SPDX-License-Identifier: MIT
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/game_object.h"

namespace tp {

/// A scene owns its objects; its roots are kept in order.
/// A scene is live once the engine runs it (objects then receive callbacks).
class Scene {
 public:
  explicit Scene(std::string name) : name_(std::move(name)) {}
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }
  bool isLive() const { return live_; }
  const std::vector<Node*>& roots() const { return roots_; }

  /// Creates an object (a root when parent is null). In a live scene the
  /// object starts active in the hierarchy if its parent is.
  GameObject& createObject(std::string name, Node* parent = nullptr);
  /// Every object, depth-first in scene order.
  std::vector<GameObject*> allObjects() const;
  /// "/Root/Child" or "Root/Child": the object at that path of names.
  [[nodiscard]] GameObject* findByPath(std::string_view path) const;
  int objectCount() const { return static_cast<int>(objects_.size()); }
  /// Moves a root object and its subtree to `target` as a root there
  /// (no callbacks; the caller activates).
  void moveRootTo(GameObject& root, Scene& target);

 private:
  friend class GameObject;
  friend class Engine;
  friend class Lifecycle;
  std::unique_ptr<GameObject> take(GameObject& object);
  /// Takes every object of `group` (a subtree) out of the scene, in the group's order.
  std::vector<std::unique_ptr<GameObject>> take(const std::vector<GameObject*>& group);
  void adopt(std::unique_ptr<GameObject> object);

  std::string name_;
  bool live_ = false;
  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<Node*> roots_;
};

}  // namespace tp
