// SPDX-License-Identifier: MIT
#include "platform/physics/mesh_shapes.h"

#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>

#include <algorithm>
#include <string_view>
#include <unordered_map>

#include "platform/core/background_job.h"

namespace tp {
namespace {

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

/// Meshes by their scaled triangles, so that a collider never gets another mesh's tree:
/// those held by colliders, and those built ahead that no collider has taken yet.
struct Meshes {
  std::unordered_map<std::size_t, std::vector<std::weak_ptr<const MeshShapeData>>> held;
  std::unordered_map<std::size_t, std::vector<Ahead>> ahead;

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
};

Meshes& meshes() {
  static Meshes all;
  return all;
}

}  // namespace

std::shared_ptr<const MeshShapeData> sharedMeshShape(const std::shared_ptr<const ColliderMesh>& mesh, glm::vec3 scale) {
  std::shared_ptr<MeshShapeData> m = scaledTriangles(*mesh, scale);
  const std::size_t key = meshKey(m->vertices, m->indices);
  if (auto held = meshes().findHeld(key, *m)) return held;
  auto& bucket = meshes().ahead[key];
  if (auto it = meshes().findAhead(key, *m); it != bucket.end()) {
    Ahead a = std::move(*it);
    bucket.erase(it);
    a.build->finish();
    m = std::move(a.mesh);
  } else {
    buildTree(*m);
  }
  meshes().held[key].push_back(m);
  return m;
}

void buildMeshShapesAhead(const std::vector<std::pair<std::shared_ptr<const ColliderMesh>, glm::vec3>>& wanted) {
  for (auto& [key, bucket] : meshes().ahead)
    for (Ahead& a : bucket) a.build->cancel();
  for (auto& [key, bucket] : meshes().ahead)
    for (Ahead& a : bucket) a.build->finish();
  meshes().ahead.clear();
  for (const auto& [mesh, scale] : wanted) {
    if (!mesh) continue;
    std::shared_ptr<MeshShapeData> m = scaledTriangles(*mesh, scale);
    const std::size_t key = meshKey(m->vertices, m->indices);
    if (meshes().findHeld(key, *m) || meshes().findAhead(key, *m) != meshes().ahead[key].end()) continue;
    auto build = std::make_shared<BackgroundTask<bool>>([m] {
      buildTree(*m);
      return true;
    });
    meshes().ahead[key].push_back({m, build});
    startInBackground(build);
  }
}

bool buildingMeshShapeAhead(const ColliderMesh& mesh, glm::vec3 scale) {
  std::shared_ptr<MeshShapeData> m = scaledTriangles(mesh, scale);
  const std::size_t key = meshKey(m->vertices, m->indices);
  return meshes().findAhead(key, *m) != meshes().ahead[key].end();
}

}  // namespace tp
