// SPDX-License-Identifier: MIT
#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "platform/physics/collider.h"

namespace tp {

class Model;

/// A box of `size` (full edge lengths) around `center`, in the node's local space.
class BoxCollider : public Collider {
 public:
  glm::vec3 center{0.0f};
  glm::vec3 size{1.0f};
  ShapeDesc shape() const override;
  static void bind(Binder<BoxCollider>& b);
};

class SphereCollider : public Collider {
 public:
  glm::vec3 center{0.0f};
  float radius = 0.5f;
  ShapeDesc shape() const override;
  static void bind(Binder<SphereCollider>& b);
};

/// `height` is the full height, caps included; `direction` the axis (0 x, 1 y, 2 z).
class CapsuleCollider : public Collider {
 public:
  glm::vec3 center{0.0f};
  float radius = 0.5f;
  float height = 2.0f;
  int direction = 1;
  ShapeDesc shape() const override;
  static void bind(Binder<CapsuleCollider>& b);
};

/// Triangles in the node's local space. Without `convex` it is a static
/// surface (no inside: rays pass its back faces); as a trigger, or carried
/// by a non-kinematic body, set `convex` to collide as its convex hull.
/// The mesh comes from setMesh(), from the "vertices"/"indices" fields, from
/// the mesh source when one is set, or else from the model that the object's
/// MeshRenderer draws (its node, with the subtree when the renderer draws it),
/// so furniture collides and blocks sight as drawn.
class MeshCollider final : public Collider {
 public:
  bool convex = false;
  std::vector<glm::vec3> vertices;
  std::vector<int> indices;

  /// The mesh is not changed afterwards: other triangles are another mesh.
  void setMesh(std::shared_ptr<const ColliderMesh> mesh) { mesh_ = std::move(mesh); }
  std::shared_ptr<const ColliderMesh> mesh() const;
  ShapeDesc shape() const override;
  static void bind(Binder<MeshCollider>& b);

  using MeshSource = std::function<std::shared_ptr<const ColliderMesh>(const GameObject&)>;
  /// Where a collider without a mesh of its own finds one. The source should
  /// hand back the same pointer while the mesh is unchanged (a new one rebuilds the shape).
  static void setMeshSource(MeshSource source);

 private:
  std::shared_ptr<const ColliderMesh> mesh_;
  // The fields' mesh, rebuilt when the field arrays are replaced or resized.
  mutable std::shared_ptr<const ColliderMesh> fromFields_;
  mutable const void* fieldsKey_[2] = {nullptr, nullptr};
  mutable std::size_t fieldsSize_[2] = {0, 0};
  // The renderer's model mesh, rebuilt when the renderer draws something else.
  std::shared_ptr<const ColliderMesh> modelMesh() const;
  mutable std::shared_ptr<const ColliderMesh> fromModel_;
  mutable std::weak_ptr<const Model> modelKey_;
  mutable int nodeKey_ = -1;
  mutable bool subtreeKey_ = true;
};

}  // namespace tp
