// SPDX-License-Identifier: MIT
#include "platform/physics/shape_colliders.h"

#include <typeinfo>

#include "platform/core/game_object.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/physics/mesh_shapes.h"
#include "platform/reflect/scene_loader.h"
#include "platform/reflect/registry.h"
#include "platform/render/mesh_renderer.h"

namespace tp {
namespace {
// Turns the fields of collider components into the ShapeDesc records that describe their physics
// shapes, and binds those fields by name for reflection. Box, sphere and capsule copy their fields
// across; a mesh collider first has to find its triangles, trying an explicit mesh, its own
// arrays, the shared source held here and last the renderer's model. Meshes made from the arrays
// or the model are kept in mutable members, so repeated calls return the same pointer while their
// keys match. A hook registered during static initialisation gathers the wanted meshes of a built
// scene, with their scales, to be prepared ahead.
MeshCollider::MeshSource& meshSource() {
  static MeshCollider::MeshSource source;
  return source;
}
}  // namespace

ShapeDesc BoxCollider::shape() const {
  ShapeDesc s;
  s.kind = ShapeKind::Box;
  s.center = center;
  s.size = size;
  return s;
}

void BoxCollider::bind(Binder<BoxCollider>& b) {
  bindCollider(b);
  b.field("center", &BoxCollider::center).field("size", &BoxCollider::size);
}

ShapeDesc SphereCollider::shape() const {
  ShapeDesc s;
  s.kind = ShapeKind::Sphere;
  s.center = center;
  s.radius = radius;
  return s;
}

void SphereCollider::bind(Binder<SphereCollider>& b) {
  bindCollider(b);
  b.field("center", &SphereCollider::center).field("radius", &SphereCollider::radius);
}

ShapeDesc CapsuleCollider::shape() const {
  ShapeDesc s;
  s.kind = ShapeKind::Capsule;
  s.center = center;
  s.radius = radius;
  s.height = height;
  s.direction = direction;
  return s;
}

void CapsuleCollider::bind(Binder<CapsuleCollider>& b) {
  bindCollider(b);
  b.field("center", &CapsuleCollider::center)
      .field("radius", &CapsuleCollider::radius)
      .field("height", &CapsuleCollider::height)
      .field("direction", &CapsuleCollider::direction);
}

// One source serves all mesh colliders; setting an empty function makes mesh() go from the fields
// straight to the model.
void MeshCollider::setMeshSource(MeshSource source) { meshSource() = std::move(source); }

std::shared_ptr<const ColliderMesh> MeshCollider::mesh() const {
  if (mesh_) return mesh_;
  if (!vertices.empty() || !indices.empty()) {
    // The key is each array's address and length, so checking it never walks the elements: it
    // notices an array replaced or resized, not an element written in place.
    const void* key[2] = {vertices.data(), indices.data()};
    const std::size_t size[2] = {vertices.size(), indices.size()};
    if (!fromFields_ || key[0] != fieldsKey_[0] || key[1] != fieldsKey_[1] || size[0] != fieldsSize_[0] ||
        size[1] != fieldsSize_[1]) {
      auto m = std::make_shared<ColliderMesh>();
      m->vertices = vertices;
      // A negative index becomes the largest 32-bit value instead of wrapping to some other
      // number: {0, 1, -7} gives {0, 1, 4294967295}.
      for (int i : indices) m->indices.push_back(i < 0 ? ~0u : static_cast<std::uint32_t>(i));
      fromFields_ = std::move(m);
      fieldsKey_[0] = key[0];
      fieldsKey_[1] = key[1];
      fieldsSize_[0] = size[0];
      fieldsSize_[1] = size[1];
    }
    return fromFields_;
  }
  // The source is asked on each call that gets this far, and a null answer falls through to the
  // model.
  if (meshSource())
    if (auto m = meshSource()(gameObject())) return m;
  return modelMesh();
}

std::shared_ptr<const ColliderMesh> MeshCollider::modelMesh() const {
  const auto* r = gameObject().getComponent<MeshRenderer>();
  if (!r || !r->model) return nullptr;
  const int node = r->modelNode();
  // By owner, not address: another model read where a freed one was is another model.
  const bool sameModel = !modelKey_.owner_before(r->model) && !r->model.owner_before(modelKey_);
  // The same model can give other triangles for another node or subtree setting, so all three must
  // match. A null result is not treated as cached and is asked for again.
  if (fromModel_ && sameModel && nodeKey_ == node && subtreeKey_ == r->subtree) return fromModel_;
  fromModel_ = sharedModelMesh(r->model, node, r->subtree);
  modelKey_ = r->model;
  nodeKey_ = node;
  subtreeKey_ = r->subtree;
  return fromModel_;
}

ShapeDesc MeshCollider::shape() const {
  ShapeDesc s;
  s.kind = ShapeKind::Mesh;
  s.mesh = mesh();
  s.convex = convex;
  return s;
}

void MeshCollider::bind(Binder<MeshCollider>& b) {
  bindCollider(b);
  b.field("convex", &MeshCollider::convex)
      .field("vertices", &MeshCollider::vertices)
      .field("indices", &MeshCollider::indices);
}

namespace {

// The walk starts at the object's own node, so one inactive object anywhere up to the root is
// enough for false.
bool activeWithItsParents(const GameObject& o) {
  for (const Node* n = &o.node(); n; n = n->parent())
    if (!n->gameObject().activeSelf()) return false;
  return true;
}

/// A scene's mesh colliders that will go live with it get their trees built on
/// workers while the scene wakes up.
const bool treesBuiltAhead = [] {
  SceneLoader::addBuiltHook([](const Scene& scene) {
    std::vector<std::pair<std::shared_ptr<const ColliderMesh>, glm::vec3>> wanted;
    for (GameObject* o : scene.allObjects())
      for (const auto& component : o->components()) {
        // MeshCollider is final, so its exact type finds every one without a cast per component.
        const Component& any = *component;
        if (typeid(any) != typeid(MeshCollider) || any.isDestroyed()) continue;
        const auto* c = static_cast<const MeshCollider*>(&any);
        if (!c->enabled() || c->convex || !activeWithItsParents(*o)) continue;
        ShapeDesc d = c->shape();
        // The scale has to be set before shapeProblem looks at the description. It also travels
        // with the mesh, so one mesh used at two scales gives two entries.
        d.scale = c->node().lossyScale();
        if (shapeProblem(d).empty()) wanted.emplace_back(d.mesh, d.scale);  // a bad one is reported when added
      }
    buildMeshShapesAhead(wanted);
  });
  // The value itself means nothing; initialising the constant is what runs the lambda and
  // registers the hook.
  return true;
}();

}  // namespace

TP_REGISTER_COMPONENT(BoxCollider);
TP_REGISTER_COMPONENT(SphereCollider);
TP_REGISTER_COMPONENT(CapsuleCollider);
TP_REGISTER_COMPONENT(MeshCollider);

}  // namespace tp
