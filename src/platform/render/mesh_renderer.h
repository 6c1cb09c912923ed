// SPDX-License-Identifier: MIT
#pragma once
#include <string>
#include <vector>

#include "platform/core/ref.h"
#include "platform/render/model.h"
#include "platform/render/primitive_mesh.h"
#include "platform/render/renderer.h"

namespace tp {

/// A renderer's model node looked up by name, kept until model or name change.
struct NodeMemo {
  const Model* model = nullptr;
  std::string name;
  int index = -1;
};

/// Draws, with the node's transform, either a model (its node `node` and,
/// with `subtree`, the nodes under it; the whole model when `node` is empty)
/// or else one of the built-in meshes. A model's meshes keep their own
/// materials unless the renderer has a material, which then covers them all.
/// A MeshCollider on the same object takes the same triangles.
class MeshRenderer : public Renderer {
 public:
  PrimitiveType mesh = PrimitiveType::Box;
  ModelAsset model;
  std::string nodeName;  // "node" in scene files
  bool subtree = true;

  /// The model node this renderer stands for (-1: the model's origin).
  int modelNode() const;

  static void bind(Binder<MeshRenderer>& b);

 private:
  mutable NodeMemo node_;
};

/// A character's renderer with a list of material slots (outfits swap one of
/// them; `displaySlot` is the one drawn). With a model it draws the skinned
/// mesh of `node` (the first skinned node when empty), its joints following
/// the objects at the joints' paths in the model's spawned tree that holds
/// this object (where no such object is, the joint keeps its rest pose).
/// Without a model it draws its stand-in built-in mesh.
class SkinnedMeshRenderer : public Renderer {
 public:
  PrimitiveType mesh = PrimitiveType::Capsule;
  int displaySlot = 0;
  ModelAsset model;
  std::string nodeName;  // "node" in scene files

  /// The skinned node drawn, or -1.
  int modelNode() const;
  /// World transform of every joint times its inverse bind matrix, as the
  /// GPU skins with them; appended to `out`.
  void jointMatrices(std::vector<glm::mat4>& out) const;

  static void bind(Binder<SkinnedMeshRenderer>& b);

 private:
  mutable std::vector<Ref<Node>> bones_;
  mutable std::vector<char> found_;  // the bone was found once (so a loss is noticed)
  mutable const Model* bonesFor_ = nullptr;
  mutable NodeMemo node_;
};

/// Registers the mesh kind names ("Box", "Sphere", ...) for fields and operations.
template <class T>
void bindPrimitiveTypeNames(Binder<T>& b) {
  b.template enumeration<PrimitiveType>("PrimitiveType", {{"Box", PrimitiveType::Box},
                                                          {"Cube", PrimitiveType::Box},
                                                          {"Sphere", PrimitiveType::Sphere},
                                                          {"Capsule", PrimitiveType::Capsule},
                                                          {"Cylinder", PrimitiveType::Cylinder},
                                                          {"Plane", PrimitiveType::Plane},
                                                          {"Quad", PrimitiveType::Quad}});
}

}  // namespace tp
