// SPDX-License-Identifier: MIT
#include "platform/nav/nav_system.h"

#include <algorithm>
#include <numeric>

#include "platform/core/guard.h"
#include "platform/core/log.h"
#include "platform/nav/nav_bake.h"
#include "platform/nav/destination_setter.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/physics/physics.h"

namespace tp {
namespace {

// Holds the navmesh of the running scene with the query over it, and steps the registered
// destination setters and agents. The mesh is made on demand: a scene change or new settings drop
// it and raise stale_, and the next call to query builds it. build prefers a stored bake whose key
// matches the current colliders and settings, and otherwise builds from the static physics
// triangles. mesh_ and query_ are dropped as a pair because the query points at the mesh.
// Components enter and leave the lists through add and remove, and a second add of the same one
// changes nothing.
template <class T>
void addOnce(std::vector<Ref<T>>& list, T& item) {
  if (std::find(list.begin(), list.end(), &item) == list.end()) list.emplace_back(&item);
}

template <class T>
void removeFrom(std::vector<Ref<T>>& list, T& item) {
  // Entries whose object is gone are dropped in the same pass.
  std::erase_if(list, [&](const Ref<T>& r) { return !r || r.get() == &item; });
}

}  // namespace

NavSystem::NavSystem() = default;
// Calling drop fixes the order, query before mesh, whatever order the members are declared in.
NavSystem::~NavSystem() { drop(); }

NavSystem* NavSystem::find() { return Engine::exists() ? Engine::current().findSystem<NavSystem>() : nullptr; }

void NavSystem::advance(double dt) {
  // Copies: a callback may enable or disable components while we walk.
  const auto setters = setters_;
  // Setters go first, so a destination applied here is planned by the agents in this same step.
  // Each entry is checked when its turn comes, since an earlier callback may have disabled or
  // destroyed it.
  for (const Ref<AIDestinationSetter>& s : setters)
    if (s && s->isActiveAndEnabled()) guarded({&s->gameObject(), s.get(), "apply"}, [&] { s->apply(); });
  const auto agents = agents_;
  for (const Ref<NavMeshAgent>& a : agents)
    if (a && a->isActiveAndEnabled())
      guarded({&a->gameObject(), a.get(), "advance"}, [&] { a->advance(static_cast<float>(dt)); });
  std::erase_if(setters_, [](const auto& r) { return !r; });
  std::erase_if(agents_, [](const auto& r) { return !r; });
}

void NavSystem::sceneStarted(Scene&) {
  drop();
  // Without agents the build waits until something asks for the mesh.
  stale_ = true;
  if (!agents_.empty()) query();  // a scene with agents gets its navmesh as it starts
}

void NavSystem::sceneUnloading(Scene& scene) {
  // Unloading the persistent scene keeps the current mesh.
  if (&scene == &Engine::current().persistentScene()) return;
  drop();
  stale_ = true;
}

const NavQuery* NavSystem::query() {
  // build lowers stale_ even when it fails, so a scene without a usable mesh returns null from
  // here on rather than building again on each call. A scene change, new settings or an explicit
  // rebuild tries again.
  if (stale_) build();
  return query_.get();
}

const NavMesh* NavSystem::mesh() {
  // Called for its side effect of building a stale mesh.
  query();
  return mesh_.get();
}

bool NavSystem::rebuild() { return build(); }

bool NavSystem::rebuildArea(glm::vec3 min, glm::vec3 max) {
  // A patch needs an up-to-date mesh to work on. Patching keeps the mesh object and so query_,
  // whereas build replaces both.
  if (stale_ || !mesh_) return build();
  return mesh_->rebuildArea(sceneGeometry(), min, max);
}

void NavSystem::setBuildSettings(const NavBuildSettings& settings) {
  settings_ = settings;
  drop();
  stale_ = true;
}

NavGeometry NavSystem::sceneGeometry() {
  NavGeometry g;
  std::vector<int> indices;
  for (const StaticColliderGeometry& c : Physics::staticGeometry()) {
    indices.resize(c.triangles.size());
    // The points are used in stored order, so a collider with 6 of them gets indices 0 to 5.
    std::iota(indices.begin(), indices.end(), 0);
    g.addTriangles(c.triangles, indices, NavArea::Walkable);
  }
  return g;
}

bool NavSystem::build() {
  drop();
  stale_ = false;
  baked_ = false;
  const std::string& scene = Engine::current().activeScene().name();
  const std::string label = "navmesh of scene '" + scene + "'";
  const NavGeometry geometry = sceneGeometry();
  // Made from both geometry and settings, so a change in either one misses the stored bake.
  lastKey_ = NavMesh::buildKey(geometry, settings_);
  if (useBakes_) {
    if (const std::shared_ptr<const NavBake> bake = NavBake::cache().find(scene)) {
      if (const NavBake::Entry* entry = bake->find(lastKey_)) {
        // A failed load leaves mesh_ null, and the ordinary build below takes over.
        mesh_ = NavMesh::load(entry->mesh, label);
        baked_ = mesh_ != nullptr;
      } else {
        log(label + ": its bake was made from other colliders or settings, so it is built now "
                    "(trespass bake-navmesh bakes it again)");
      }
    }
  }
  if (!mesh_) mesh_ = NavMesh::build(geometry, settings_, label);
  if (!mesh_) return false;
  query_ = std::make_unique<NavQuery>(*mesh_);
  return true;
}

void NavSystem::drop() {
  // The query holds a pointer to the mesh, so it goes first.
  query_.reset();
  mesh_.reset();
}

void NavSystem::add(NavMeshAgent& agent) { addOnce(agents_, agent); }
void NavSystem::remove(NavMeshAgent& agent) { removeFrom(agents_, agent); }
void NavSystem::add(AIDestinationSetter& setter) { addOnce(setters_, setter); }
void NavSystem::remove(AIDestinationSetter& setter) { removeFrom(setters_, setter); }

}  // namespace tp
