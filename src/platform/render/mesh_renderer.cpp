// SPDX-License-Identifier: MIT
#include "platform/render/mesh_renderer.h"

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/reflect/registry.h"

namespace tp {

namespace {

/// The named node of `model`, or -1 (one warning for a name the model lacks).
/// `memo` keeps the answer while the model and the name stay the same.
int lookUpNode(const ModelAsset& model, const std::string& name, const Component& owner, NodeMemo& memo) {
  if (!model || name.empty()) return -1;
  if (memo.model == model.get() && memo.name == name) return memo.index;
  memo.model = model.get();
  memo.name = name;
  memo.index = model->findNode(name);
  if (memo.index < 0 && !model->placeholder)
    warning(owner.gameObject().name() + ": model '" + model->name + "' has no node '" + name + "'; drawing all of it");
  return memo.index;
}

}  // namespace

int MeshRenderer::modelNode() const { return lookUpNode(model, nodeName, *this, node_); }

void MeshRenderer::bind(Binder<MeshRenderer>& b) {
  bindPrimitiveTypeNames(b);
  b.field("mesh", &MeshRenderer::mesh)
      .field("model", &MeshRenderer::model)
      .field("node", &MeshRenderer::nodeName)
      .field("subtree", &MeshRenderer::subtree);
  bindRenderer(b);
}

int SkinnedMeshRenderer::modelNode() const {
  if (!model) return -1;
  if (!nodeName.empty()) {
    int n = lookUpNode(model, nodeName, *this, node_);
    if (n >= 0) return n;
  }
  for (std::size_t i = 0; i < model->nodes.size(); ++i)
    if (model->nodes[i].skin >= 0) return static_cast<int>(i);
  return -1;
}

void SkinnedMeshRenderer::jointMatrices(std::vector<glm::mat4>& out) const {
  int meshNode = modelNode();
  if (meshNode < 0 || model->nodes[meshNode].skin < 0) return;
  const ModelSkin& skin = model->skins[model->nodes[meshNode].skin];
  // Joint paths start at the model's origin: the object as many levels up as
  // the mesh node is deep in the model (the spawned tree's root).
  const Node* searchRoot = &node();
  for (int n = meshNode; n >= 0 && searchRoot; n = model->nodes[n].parent) searchRoot = searchRoot->parent();
  if (!searchRoot) searchRoot = &node();
  bool stale = bonesFor_ != model.get() || bones_.size() != skin.joints.size();
  for (std::size_t j = 0; !stale && j < bones_.size(); ++j) stale = found_[j] && !bones_[j];
  if (stale) {
    bones_.clear();
    found_.clear();
    for (int joint : skin.joints) {
      bones_.emplace_back(searchRoot->find(model->nodes[joint].path));
      found_.push_back(bones_.back() ? 1 : 0);
    }
    bonesFor_ = model.get();
  }
  // A joint without its object keeps the rest pose, placed as the model's
  // mesh node is placed by this object.
  const glm::mat4 modelToWorld = node().localToWorld() * glm::inverse(model->modelMatrix(meshNode));
  for (std::size_t j = 0; j < skin.joints.size(); ++j) {
    const Node* bone = bones_[j].get();
    glm::mat4 world = bone ? bone->localToWorld() : modelToWorld * model->modelMatrix(skin.joints[j]);
    out.push_back(world * skin.inverseBind[j]);
  }
}

void SkinnedMeshRenderer::bind(Binder<SkinnedMeshRenderer>& b) {
  bindPrimitiveTypeNames(b);
  b.field("mesh", &SkinnedMeshRenderer::mesh)
      .field("displaySlot", &SkinnedMeshRenderer::displaySlot)
      .field("model", &SkinnedMeshRenderer::model)
      .field("node", &SkinnedMeshRenderer::nodeName);
  bindRenderer(b);
}

TP_REGISTER_COMPONENT(MeshRenderer);
TP_REGISTER_COMPONENT(SkinnedMeshRenderer);

}  // namespace tp
