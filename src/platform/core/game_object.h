// SPDX-License-Identifier: MIT
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/node.h"
#include "platform/core/ref.h"

namespace tp {

class Scene;

/// Layers with a fixed meaning.
namespace layers {
inline constexpr int Default = 0;
inline constexpr int IgnoreRaycast = 2;
inline constexpr int UI = 5;
}  // namespace layers

/// A scene object: name, tag, layer, active flag, node and components.
/// It is active in the hierarchy when it and all its ancestors are active.
class GameObject {
 public:
  GameObject(std::string name, Scene& scene);
  ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void setTag(std::string tag) { tag_ = std::move(tag); }
  bool compareTag(std::string_view tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  void setLayer(int layer) {
    layer_ = layer;
    node_.changed();  // colliders take their object's layer
  }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  /// Activation runs pending awakes and onEnables inside the call;
  /// deactivation runs onDisables and stops the sequences of every object
  /// that became inactive.
  void setActive(bool active);

  Node& node() { return node_; }
  const Node& node() const { return node_; }
  Node& transform() { return node_; }
  Scene& scene() const { return *scene_; }
  bool isDestroyed() const { return !token_->alive; }

  /// The id the object had in its scene file (empty for objects made in code).
  const std::string& fileId() const { return fileId_; }
  void setFileId(std::string id) { fileId_ = std::move(id); }

  template <class T, class... Args>
  T& addComponent(Args&&... args) {
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    component->template setCallbacksOf<T>();
    return static_cast<T&>(addComponent(std::move(component)));
  }
  /// Attaches a component; on an object active in the hierarchy (outside a
  /// scene load) its awake and onEnable run at once.
  Component& addComponent(std::unique_ptr<Component> component);
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  template <class T>
  [[nodiscard]] T* getComponent() const {
    const void* key = &typeid(T);
    for (const Found& f : found_)
      if (f.type == key && (!f.component || !f.component->isDestroyed())) return static_cast<T*>(f.as);
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->isDestroyed()) {
        remember({key, c.get(), const_cast<void*>(static_cast<const void*>(t))});
        return t;
      }
    remember({key, nullptr, nullptr});
    return nullptr;
  }
  template <class T>
  [[nodiscard]] std::vector<T*> getComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->isDestroyed()) out.push_back(t);
    return out;
  }
  template <class T>
  [[nodiscard]] T* getComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = getComponent<T>()) return t;
    for (Node* c : node_.children())
      if (T* t = c->gameObject().getComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  [[nodiscard]] std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    collectInChildren<T>(out, includeInactive);
    return out;
  }
  template <class T>
  [[nodiscard]] T* getComponentInParent() const {
    for (const Node* n = &node_; n; n = n->parent())
      if (T* t = n->gameObject().getComponent<T>()) return t;
    return nullptr;
  }
  /// The first component whose registered type name is `typeName`.
  [[nodiscard]] Component* findComponent(std::string_view typeName) const;

  /// Creates an empty object in the active scene, under `parent` if given.
  static GameObject& create(std::string name, Node* parent = nullptr);
  /// Active objects of the loaded scenes, in scene order.
  [[nodiscard]] static GameObject* find(std::string_view name);
  [[nodiscard]] static GameObject* findWithTag(std::string_view tag);
  [[nodiscard]] static std::vector<GameObject*> findGameObjectsWithTag(std::string_view tag);
  /// Where this object comes in scene order (the order of the finds above):
  /// its scene's place among the live scenes, then the sibling indices from
  /// its root down; keys compare lexicographically.
  [[nodiscard]] std::vector<int> sceneOrder() const;
  /// Destroys at the end of the frame (or after `delay` seconds).
  static void destroy(GameObject& object, double delay = 0);
  static void destroy(Component& component);
  /// Destroys now: callbacks run inside the call; memory is freed at the end of the frame.
  static void destroyImmediate(GameObject& object);
  /// Moves a root object (and its subtree) to the scene that survives loads.
  static void dontDestroyOnLoad(GameObject& object);

  const std::shared_ptr<LifeToken>& lifeToken() const { return token_; }

 private:
  friend class Node;
  friend class Scene;
  friend class Engine;
  friend class Lifecycle;
  template <class T>
  void collectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (T* t : getComponents<T>()) out.push_back(t);
    for (Node* c : node_.children()) c->gameObject().collectInChildren<T>(out, includeInactive);
  }
  void reparent(GameObject* parent, bool worldPositionStays);
  std::vector<Node*>& siblingsList();

  std::string name_;
  std::string tag_ = "Untagged";
  std::string fileId_;
  int layer_ = layers::Default;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;  // set when the object joins a live scene
  Scene* scene_;
  Node node_;
  std::vector<std::unique_ptr<Component>> components_;
  /// getComponent's answers by type, so that asking again costs no cast. An answer
  /// holds until a component joins or leaves the list (which clears them all) or the
  /// component found is destroyed (a destroyed one never comes back, so the first
  /// live match cannot change otherwise).
  struct Found {
    const void* type;
    Component* component;  // null: none of that type
    void* as;              // the component as that type
  };
  mutable std::vector<Found> found_;
  void remember(const Found& found) const;
  void forgetFound() { found_.clear(); }
  std::shared_ptr<LifeToken> token_ = std::make_shared<LifeToken>();
};

template <class T>
T* Component::getComponent() const {
  return gameObject().getComponent<T>();
}

}  // namespace tp
