// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/ref.h"

namespace tp {

class GameObject;

/// Euler angles in degrees, applied as roll (Z), then pitch (X), then yaw (Y).
glm::quat eulerDegrees(glm::vec3 degrees);
glm::vec3 toEulerDegrees(const glm::quat& q);

/// The transform of a scene object: local pose, parent and ordered children.
/// Axes: +X right, +Y up, +Z forward (left-handed, as the camera expects).
/// World values are cached; a write marks the node and its subtree for recomputing.
class Node {
 public:
  explicit Node(GameObject& owner) : owner_(&owner) {}
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  GameObject& gameObject() const { return *owner_; }
  const std::shared_ptr<LifeToken>& lifeToken() const;

  glm::vec3 localPosition() const { return position_; }
  void setLocalPosition(glm::vec3 p) { write(position_, p); }
  glm::quat localRotation() const { return rotation_; }
  void setLocalRotation(glm::quat q) { write(rotation_, glm::normalize(q)); }
  /// As setLocalRotation, for a rotation glm::normalize returned: kept as it is.
  void setNormalizedLocalRotation(glm::quat q) { write(rotation_, q); }
  glm::vec3 localScale() const { return scale_; }
  void setLocalScale(glm::vec3 s) { write(scale_, s); }
  /// Takes `other`'s local pose bit for bit (a clone's: setting the rotation
  /// would normalise it once more).
  void copyLocalPose(const Node& other) {
    position_ = other.position_;
    rotation_ = other.rotation_;
    scale_ = other.scale_;
    changed();
  }
  glm::vec3 localEulerAngles() const { return toEulerDegrees(rotation_); }
  void setLocalEulerAngles(glm::vec3 degrees) { write(rotation_, eulerDegrees(degrees)); }

  glm::vec3 position() const;
  void setPosition(glm::vec3 world);
  glm::quat rotation() const;
  void setRotation(glm::quat world);
  glm::vec3 eulerAngles() const { return toEulerDegrees(rotation()); }
  void setEulerAngles(glm::vec3 degrees) { setRotation(eulerDegrees(degrees)); }
  void setPositionAndRotation(glm::vec3 position, glm::quat rotation);
  glm::vec3 lossyScale() const;

  glm::mat4 localMatrix() const;
  glm::mat4 localToWorld() const;
  glm::mat4 worldToLocal() const;
  glm::vec3 transformPoint(glm::vec3 local) const;
  glm::vec3 inverseTransformPoint(glm::vec3 world) const;
  glm::vec3 transformDirection(glm::vec3 local) const;

  glm::vec3 forward() const;
  glm::vec3 right() const;
  glm::vec3 up() const;
  /// Turns the node so that forward points at `target`.
  void lookAt(glm::vec3 target, glm::vec3 worldUp = {0, 1, 0});
  /// Rotates by Euler degrees about the node's own axes (or the world's).
  void rotate(glm::vec3 eulerDegrees, bool worldSpace = false);
  void translate(glm::vec3 delta, bool worldSpace = false);

  Node* parent() const { return parent_; }
  /// Reparents; keeps the world pose unless worldPositionStays is false.
  /// A null parent makes the object a root of its scene.
  void setParent(Node* parent, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  /// Child `index`; throws std::out_of_range naming the node when out of range.
  Node& child(int index) const;
  const std::vector<Node*>& children() const { return children_; }
  /// Finds a descendant by a '/'-separated path of names.
  [[nodiscard]] Node* find(std::string_view path) const;
  int siblingIndex() const;
  void setSiblingIndex(int index);
  bool isChildOf(const Node& ancestor) const;
  /// "Root/Child/Grandchild".
  std::string path() const;

  /// Change watching: a watched node is reported to the one change hook
  /// whenever its own or an ancestor's transform (or its object's layer) is
  /// written. Writes to nodes with nothing watched in their subtree cost a test.
  using ChangeHook = void (*)(Node&);
  static void setChangeHook(ChangeHook hook);
  /// Watches are counted: each watcher adds one and takes it back.
  void addWatch(int delta);
  int watches() const { return watches_; }
  /// Counts changed() calls: while it stands, the local pose is what it was.
  std::uint32_t changeCount() const { return changes_; }
  /// Reports the watched nodes of this subtree (after a write that affects them all).
  void changed() {
    ++changes_;
    invalidate();
    if (watchedBelow_) reportChanged();
  }

 private:
  friend class GameObject;
  friend class Scene;
  friend class Engine;
  GameObject* owner_;
  Node* parent_ = nullptr;
  std::vector<Node*> children_;
  glm::vec3 position_{0.0f};
  glm::quat rotation_{1, 0, 0, 0};
  glm::vec3 scale_{1.0f};
  // What every write tests sits beside what it writes; the cached pose comes last.
  int watches_ = 0;       // watchers of this node
  int watchedBelow_ = 0;  // watches in this subtree, this node's included
  std::uint32_t changes_ = 0;
  // The world pose, valid while !worldDirty_. A dirty node's subtree is dirty too, so
  // marking stops at the first node already marked.
  mutable bool worldDirty_ = true;
  mutable glm::quat worldRotation_{1, 0, 0, 0};
  mutable glm::mat4 world_{1.0f};
  const glm::mat4& world() const {
    if (worldDirty_) refreshWorld();
    return world_;
  }
  void refreshWorld() const;
  void invalidate() {
    if (worldDirty_) return;
    worldDirty_ = true;
    for (Node* c : children_) c->invalidate();
  }
  void addWatchedBelow(int delta);  // up the parent chain
  /// A pose written as it already is changes nothing: nobody hears of it.
  template <class T>
  void write(T& field, const T& value) {
    if (field == value) return;
    field = value;
    changed();
  }
  void reportChanged();
};

}  // namespace tp
