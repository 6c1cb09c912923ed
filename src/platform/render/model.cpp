// SPDX-License-Identifier: MIT
#include "platform/render/model.h"

#include <atomic>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/log.h"
#include "platform/reflect/field_codec.h"
#include "platform/reflect/load_context.h"

namespace tp {

// Counts from 1, which leaves 0 to a ModelMesh that has no id yet. The counter is atomic because
// Model::read takes ids and may run on a worker while another thread makes meshes too.
std::uint64_t Model::newMeshId() {
  static std::atomic<std::uint64_t> next{1};
  return next++;
}

glm::mat4 ModelNode::localMatrix() const {
  // A point is scaled first, then rotated, then moved.
  return glm::translate(glm::mat4(1), translation) * glm::mat4_cast(rotation) * glm::scale(glm::mat4(1), scale);
}

// Compares the bare name, not the path; of several nodes with the same name the first in node
// order wins.
int Model::findNode(std::string_view wanted) const {
  for (std::size_t i = 0; i < nodes.size(); ++i)
    if (nodes[i].name == wanted) return static_cast<int>(i);
  return -1;
}

const ModelClip* Model::findClip(std::string_view wanted) const {
  for (const ModelClip& c : clips)
    if (c.name == wanted) return &c;
  return nullptr;
}

glm::mat4 Model::modelMatrix(int node) const {
  glm::mat4 m(1);
  // Parents multiply from the left: for Root/Hips/Spine the result is Root * Hips * Spine. Node -1
  // skips the loop and gives the identity.
  for (int n = node; n >= 0; n = nodes[n].parent) m = nodes[n].localMatrix() * m;
  return m;
}

namespace {

void visitFrom(const Model& m, int node, const glm::mat4& relative, bool subtree,
               const std::function<void(const ModelMesh&, const glm::mat4&)>& visit) {
  for (int mesh : m.nodes[node].meshes) visit(m.meshes[mesh], relative);
  if (!subtree) return;
  for (int child : m.nodes[node].children) visitFrom(m, child, relative * m.nodes[child].localMatrix(), true, visit);
}

}  // namespace

void Model::visitMeshes(int node, bool subtree,
                        const std::function<void(const ModelMesh&, const glm::mat4&)>& visit) const {
  // The start node's own local matrix stays out, so its meshes come with the identity. For -1 the
  // roots' matrices count, and the whole tree is visited whatever `subtree` says.
  if (node >= 0) return visitFrom(*this, node, glm::mat4(1), subtree, visit);
  for (int root : roots) visitFrom(*this, root, nodes[root].localMatrix(), true, visit);
}

std::shared_ptr<const Model> Model::makePlaceholder(std::string name) {
  auto model = std::make_shared<Model>();
  model->name = name;
  model->placeholder = true;
  ModelMesh box;
  box.data = primitiveMesh(PrimitiveType::Box);
  box.material = 0;
  box.id = newMeshId();
  model->meshes.push_back(std::move(box));
  auto magenta = std::make_shared<Material>(name);
  magenta->setColor({1, 0, 1, 1});
  model->materials.push_back(std::move(magenta));
  ModelNode node;
  node.name = std::move(name);
  node.path = node.name;
  node.meshes = {0};
  model->nodes.push_back(std::move(node));
  model->roots = {0};
  return model;
}

AssetCache<const Model>& Model::cache() {
  // The first loader turns a LoadError into a log line and a placeholder; the read-ahead one lets
  // it out to its caller.
  static AssetCache<const Model> models(
      "models", ".glb", [](const std::string& name, const std::filesystem::path& file) -> std::shared_ptr<const Model> {
        try {
          return read(file, name, "models/" + name + ".glb");
        } catch (const LoadError& e) {
          error(std::string("model refused, drawing a placeholder: ") + e.what());
          return makePlaceholder(name);
        }
      },
      // Read ahead on a worker: Model::read only reads and throws.
      [](const std::string& name, const std::filesystem::path& file) -> std::shared_ptr<const Model> {
        return read(file, name, "models/" + name + ".glb");
      });
  return models;
}

void Codec<ModelAsset>::read(const Json& j, ModelAsset& v, LoadContext& cx) {
  if (j.is_null()) return v.reset();
  if (!j.is_string()) cx.fail("expected a model name, got " + j.dump());
  v = Model::find(j.get<std::string>());
}

// A placeholder keeps the name asked for, so saving a scene whose model failed to load still
// writes that name.
Json Codec<ModelAsset>::write(const ModelAsset& v, SaveContext&) { return v ? Json(v->name) : Json(nullptr); }

std::shared_ptr<const Model> Model::find(std::string_view name) {
  // Answered before the cache is asked, so an empty field gives no log line and no placeholder.
  if (name.empty()) return nullptr;
  return cache().find(name);
}

}  // namespace tp
