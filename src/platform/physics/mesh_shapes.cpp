// SPDX-License-Identifier: MIT
#include "platform/physics/mesh_shapes.h"

#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <unordered_map>

#include "platform/core/background_job.h"
#include "platform/core/by_object.h"
#include "platform/render/model.h"

namespace tp {
namespace {

ObjectKey shapeKey(const ColliderMesh& mesh, glm::vec3 scale) {
  return {&mesh, {std::bit_cast<std::uint32_t>(scale.x), std::bit_cast<std::uint32_t>(scale.y),
                  std::bit_cast<std::uint32_t>(scale.z)}};
}

std::size_t meshKey(const std::vector<btScalar>& vertices, const std::vector<int>& indices) {
  const auto bytes = [](const auto& v) {
    return std::hash<std::string_view>{}(
        std::string_view(reinterpret_cast<const char*>(v.data()), v.size() * sizeof(v[0])));
  };
  return bytes(vertices) * 31 + bytes(indices);
}

/// The triangles of `mesh` at `scale`, not yet given their arrays and BVH.
std::shared_ptr<MeshShapeData> scaledTriangles(const ColliderMesh& mesh, glm::vec3 scale) {
  auto m = std::make_shared<MeshShapeData>();
  m->vertices.reserve(mesh.vertices.size() * 3);
  for (const auto& v : mesh.vertices) {
    const glm::vec3 p = v * scale;
    m->vertices.insert(m->vertices.end(), {p.x, p.y, p.z});
  }
  m->indices.assign(mesh.indices.begin(), mesh.indices.end());
  return m;
}

/// Gives the triangles their arrays and BVH; safe on a worker, as it only writes those.
void buildTree(MeshShapeData& m) {
  btIndexedMesh part;
  part.m_numTriangles = int(m.indices.size() / 3);
  part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(m.indices.data());
  part.m_triangleIndexStride = 3 * sizeof(int);
  part.m_numVertices = int(m.vertices.size() / 3);
  part.m_vertexBase = reinterpret_cast<const unsigned char*>(m.vertices.data());
  part.m_vertexStride = 3 * sizeof(btScalar);
  part.m_indexType = PHY_INTEGER;
  part.m_vertexType = PHY_FLOAT;
  m.arrays.addIndexedMesh(part, PHY_INTEGER);
  // The bounds of the triangles' corners, as Bullet would find them through six walks
  // over every triangle; every shape on these arrays takes them.
  btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi = -lo;
  for (const int i : m.indices) {
    const btVector3 v(m.vertices[3 * i], m.vertices[3 * i + 1], m.vertices[3 * i + 2]);
    lo.setMin(v);
    hi.setMax(v);
  }
  m.arrays.setPremadeAabb(lo, hi);
  m.owner = std::make_unique<btBvhTriangleMeshShape>(&m.arrays, true);
}

/// A mesh whose tree is being built on a worker.
struct Ahead {
  std::shared_ptr<MeshShapeData> mesh;
  std::shared_ptr<BackgroundJob> build;
};

/// Where a mesh at a scale finds the tree built ahead for it: the triangles' key and the tree.
struct AheadFor {
  std::size_t key = 0;
  std::weak_ptr<const MeshShapeData> mesh;
};

/// Meshes by their scaled triangles, so that a collider never gets another mesh's tree:
/// those held by colliders, and those built ahead that no collider has taken yet. Each
/// ColliderMesh at a scale finds again, without copying and comparing its triangles,
/// the tree it got or the one being built ahead for it.
struct Meshes {
  std::unordered_map<std::size_t, std::vector<std::weak_ptr<const MeshShapeData>>> held;
  std::unordered_map<std::size_t, std::vector<Ahead>> ahead;
  ByObject<std::weak_ptr<const MeshShapeData>> heldFor;
  ByObject<AheadFor> aheadFor;

  std::shared_ptr<const MeshShapeData> findHeld(std::size_t key, const MeshShapeData& m) {
    auto& bucket = held[key];
    std::erase_if(bucket, [](const auto& w) { return w.expired(); });
    for (const auto& w : bucket)
      if (auto h = w.lock(); h && h->vertices == m.vertices && h->indices == m.indices) return h;
    return nullptr;
  }
  std::vector<Ahead>::iterator findAhead(std::size_t key, const MeshShapeData& m) {
    auto& bucket = ahead[key];
    return std::find_if(bucket.begin(), bucket.end(), [&](const Ahead& a) {
      return a.mesh->vertices == m.vertices && a.mesh->indices == m.indices;
    });
  }
  /// The tree being built ahead for `mesh` at `scale`, found by the mesh and taken; or null.
  std::shared_ptr<MeshShapeData> takeAheadFor(const std::shared_ptr<const ColliderMesh>& mesh, glm::vec3 scale) {
    const AheadFor* a = aheadFor.find(shapeKey(*mesh, scale), mesh);
    if (!a) return nullptr;
    const std::size_t key = a->key;
    const std::shared_ptr<const MeshShapeData> m = a->mesh.lock();
    auto& bucket = ahead[key];
    const auto it = std::find_if(bucket.begin(), bucket.end(), [&](const Ahead& b) { return m && b.mesh == m; });
    return it == bucket.end() ? nullptr : take(key, it);
  }
  /// Waits for a tree built ahead and hands it over to the colliders.
  std::shared_ptr<MeshShapeData> take(std::size_t key, std::vector<Ahead>::iterator it) {
    Ahead a = std::move(*it);
    ahead[key].erase(it);
    a.build->finish();
    held[key].push_back(a.mesh);
    return std::move(a.mesh);
  }
};

Meshes& meshes() {
  static Meshes all;
  return all;
}

}  // namespace

std::shared_ptr<const ColliderMesh> sharedModelMesh(const std::shared_ptr<const Model>& model, int node, bool subtree) {
  static ByObject<std::weak_ptr<const ColliderMesh>> made;
  const ObjectKey key{model.get(), {static_cast<std::uint32_t>(node), subtree ? 1u : 0u, 0}};
  if (const auto* m = made.find(key, model))
    if (auto mesh = m->lock()) return mesh;
  auto mesh = std::make_shared<ColliderMesh>();
  model->visitMeshes(node, subtree, [&](const ModelMesh& m, const glm::mat4& relative) {
    auto base = static_cast<std::uint32_t>(mesh->vertices.size());
    for (const MeshVertex& v : m.data.vertices) mesh->vertices.push_back(glm::vec3(relative * glm::vec4(v.position, 1)));
    for (std::uint32_t i : m.data.indices) mesh->indices.push_back(base + i);
  });
  made.put(key, model, std::weak_ptr<const ColliderMesh>(mesh));
  return mesh;
}

const std::string& meshContentProblem(const std::shared_ptr<const ColliderMesh>& mesh) {
  static ByObject<std::string> found;
  const ObjectKey key{mesh.get()};
  if (const std::string* p = found.find(key, mesh)) return *p;
  const ColliderMesh& m = *mesh;
  std::string problem;
  const auto finite = [](const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); };
  if (auto i = std::find_if(m.indices.begin(), m.indices.end(), [&](auto j) { return j >= m.vertices.size(); });
      i != m.indices.end())
    problem = "mesh index " + std::to_string(*i) + " is out of range";
  else if (!std::all_of(m.vertices.begin(), m.vertices.end(), finite))
    problem = "mesh vertex is not a number";
  return found.put(key, mesh, std::move(problem));
}

std::shared_ptr<const MeshShapeData> sharedMeshShape(const std::shared_ptr<const ColliderMesh>& mesh, glm::vec3 scale) {
  Meshes& all = meshes();
  const ObjectKey byMesh = shapeKey(*mesh, scale);
  if (const auto* h = all.heldFor.find(byMesh, mesh))
    if (auto held = h->lock()) return held;
  std::shared_ptr<const MeshShapeData> got = all.takeAheadFor(mesh, scale);
  if (!got) {
    std::shared_ptr<MeshShapeData> m = scaledTriangles(*mesh, scale);
    const std::size_t key = meshKey(m->vertices, m->indices);
    if (auto held = all.findHeld(key, *m)) {
      got = std::move(held);
    } else if (auto it = all.findAhead(key, *m); it != all.ahead[key].end()) {
      got = all.take(key, it);
    } else {
      buildTree(*m);
      all.held[key].push_back(m);
      got = std::move(m);
    }
  }
  all.heldFor.put(byMesh, mesh, std::weak_ptr<const MeshShapeData>(got));
  return got;
}

void buildMeshShapesAhead(const std::vector<std::pair<std::shared_ptr<const ColliderMesh>, glm::vec3>>& wanted) {
  Meshes& all = meshes();
  for (auto& [key, bucket] : all.ahead)
    for (Ahead& a : bucket) a.build->cancel();
  for (auto& [key, bucket] : all.ahead)
    for (Ahead& a : bucket) a.build->finish();
  all.ahead.clear();
  all.aheadFor.clear();
  for (const auto& [mesh, scale] : wanted) {
    if (!mesh) continue;
    const ObjectKey byMesh = shapeKey(*mesh, scale);
    if (const auto* h = all.heldFor.find(byMesh, mesh); h && !h->expired()) continue;
    if (all.aheadFor.find(byMesh, mesh)) continue;  // asked for twice in this scene
    std::shared_ptr<MeshShapeData> m = scaledTriangles(*mesh, scale);
    const std::size_t key = meshKey(m->vertices, m->indices);
    if (auto held = all.findHeld(key, *m)) {
      all.heldFor.put(byMesh, mesh, std::weak_ptr<const MeshShapeData>(held));
      continue;
    }
    if (auto it = all.findAhead(key, *m); it != all.ahead[key].end()) {
      all.aheadFor.put(byMesh, mesh, AheadFor{key, it->mesh});
      continue;
    }
    auto build = std::make_shared<BackgroundTask<bool>>([m] {
      buildTree(*m);
      return true;
    });
    all.ahead[key].push_back({m, build});
    all.aheadFor.put(byMesh, mesh, AheadFor{key, m});
    startInBackground(build);
  }
}

bool buildingMeshShapeAhead(const ColliderMesh& mesh, glm::vec3 scale) {
  std::shared_ptr<MeshShapeData> m = scaledTriangles(mesh, scale);
  const std::size_t key = meshKey(m->vertices, m->indices);
  return meshes().findAhead(key, *m) != meshes().ahead[key].end();
}

}  // namespace tp
