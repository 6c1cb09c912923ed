// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/reflect/asset_cache.h"
#include "platform/reflect/codec_fwd.h"
#include "platform/render/material.h"
#include "platform/render/primitive_mesh.h"

namespace tp {

/// One drawable part of a model: triangles with one material. Skinned parts
/// carry four joints and weights per vertex (joints index the node's skin).
struct ModelMesh {
  MeshData data;
  std::vector<glm::vec4> joints;
  std::vector<glm::vec4> weights;
  int material = -1;  // index into Model::materials; -1: the model's default look
  /// Unique over the process's life, so the renderer can keep its copy by it.
  std::uint64_t id = 0;

  bool skinned() const { return !joints.empty(); }
};

/// A node of the model's tree, with its rest pose relative to its parent.
struct ModelNode {
  std::string name;
  int parent = -1;
  std::vector<int> children;
  glm::vec3 translation{0};
  glm::quat rotation{1, 0, 0, 0};
  glm::vec3 scale{1};
  std::vector<int> meshes;  // into Model::meshes
  int skin = -1;            // into Model::skins
  /// Child names from the model's top level down ("Root/Hips/Spine").
  std::string path;

  glm::mat4 localMatrix() const;
};

struct ModelSkin {
  std::vector<int> joints;  // nodes
  std::vector<glm::mat4> inverseBind;
};

/// Keys of one property of one node: translation and scale in `values`
/// (xyz), rotations in `rotations`.
struct ModelChannel {
  enum class Property { Translation, Rotation, Scale };
  int node = 0;
  Property property = Property::Translation;
  bool step = false;
  std::vector<float> times;
  std::vector<glm::vec3> values;
  std::vector<glm::quat> rotations;
};

struct ModelClip {
  std::string name;
  float length = 0;
  std::vector<ModelChannel> channels;
};

/// A glTF 2.0 binary model, assets/models/<Name>.glb: its node tree, meshes,
/// materials (base colour, its texture, alpha mode), skins and clips.
/// Immutable once loaded; renderers, colliders and animators share it.
class Model {
 public:
  std::string name;
  std::vector<ModelNode> nodes;
  std::vector<int> roots;  // the top-level nodes
  std::vector<ModelMesh> meshes;
  std::vector<std::shared_ptr<Material>> materials;
  std::vector<ModelSkin> skins;
  std::vector<ModelClip> clips;
  /// True for the stand-in of a model that failed to load (a magenta box).
  bool placeholder = false;

  /// The node named `name`, or -1.
  int findNode(std::string_view name) const;
  const ModelClip* findClip(std::string_view name) const;
  /// A node's transform relative to the model's origin.
  glm::mat4 modelMatrix(int node) const;
  /// Calls `visit` with every mesh of `node` (and, with `subtree`, of the
  /// nodes under it) and its transform relative to `node`; node -1 is the
  /// model's origin, above the top-level nodes.
  void visitMeshes(int node, bool subtree, const std::function<void(const ModelMesh&, const glm::mat4&)>& visit) const;

  /// Reads a .glb file; throws LoadError starting with `label` (a refused
  /// or missing file, not glTF 2.0, missing buffers, indices out of range,
  /// a clip or skin naming a node that is not there, ...).
  [[nodiscard]] static std::shared_ptr<const Model> read(const std::filesystem::path& file, const std::string& name,
                                           const std::string& label);
  /// The model <name>.glb, loaded once and shared. A model that fails logs
  /// one line naming its file and gives the placeholder, which keeps the name.
  [[nodiscard]] static std::shared_ptr<const Model> find(std::string_view name);
  [[nodiscard]] static std::shared_ptr<const Model> makePlaceholder(std::string name);
  /// A fresh ModelMesh::id.
  static std::uint64_t newMeshId();
  /// The models loaded so far (folder "models").
  static AssetCache<const Model>& cache();
};

using ModelAsset = std::shared_ptr<const Model>;

/// Model fields in scene files are model names ("" or null for none).
template <>
struct Codec<ModelAsset> {
  static void read(const Json& j, ModelAsset& v, LoadContext& cx);
  static Json write(const ModelAsset& v, SaveContext&);
};

}  // namespace tp
