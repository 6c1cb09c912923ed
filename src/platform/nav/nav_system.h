// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/engine_system.h"
#include "platform/core/ref.h"
#include "platform/nav/nav_mesh.h"
#include "platform/nav/nav_query.h"

namespace tp {

class AIDestinationSetter;
class NavMeshAgent;

/// The navigation of the live scenes: one navmesh built from the scene's
/// static colliders, and the agents that walk it.
///
/// The navmesh is built from Physics::staticGeometry() (every enabled, solid
/// collider of an active object that no rigid body carries; their surfaces
/// are walkable where their slope allows, and what stands on a floor leaves a
/// hole). It is built when a scene starts if agents are there, else on the
/// first query (an agent given a destination, a Navigation call); a scene
/// without agents never builds one. A build that fails logs one error line and
/// the scene has no navmesh: agents stand still until rebuild() succeeds.
/// Colliders that move or change later are not seen until rebuild() or
/// rebuildArea() (which rebuilds only the tiles a box touches).
///
/// A build first looks in the scene's navmesh bake (NavBake): when it holds a
/// mesh made from exactly this geometry and these settings, that mesh is
/// loaded instead; when the scene has a bake but none matches, the mesh is
/// built and one line says the bake is stale.
///
/// Each frame, in the engine's advance step: every destination setter copies
/// its target's position to its agent, then every agent plans and steers
/// (see NavMeshAgent).
class NavSystem : public EngineSystem {
 public:
  NavSystem();
  ~NavSystem() override;

  /// The running engine's navigation (created on first use).
  static NavSystem& get() { return Engine::current().system<NavSystem>(); }
  /// Null when no engine runs or it has no navigation yet.
  static NavSystem* find();

  /// After animators and tweens, so agents follow targets moved this frame.
  FramePhase phase() const override { return FramePhase::Navigation; }
  void advance(double dt) override;
  void sceneStarted(Scene& scene) override;
  void sceneUnloading(Scene& scene) override;

  /// The navmesh query, building the navmesh first when it is out of date;
  /// null when there is no navmesh (or while a scene is being built).
  const NavQuery* query();
  /// The navmesh, built as query() does; null when there is none.
  const NavMesh* mesh();
  /// Rebuilds the whole navmesh from the static colliders now. False (with
  /// one error line) when it cannot be built; there is then no navmesh.
  bool rebuild();
  /// Rebuilds the tiles touching the world box [min, max] from the static
  /// colliders now (the whole navmesh when there is none yet).
  bool rebuildArea(glm::vec3 min, glm::vec3 max);

  /// Used by the next build. Defaults: a person-sized agent in a house.
  const NavBuildSettings& buildSettings() const { return settings_; }
  void setBuildSettings(const NavBuildSettings& settings);

  /// Whether builds may load the scene's bake (on by default; the baking tool
  /// turns it off to build afresh).
  void setUseBakes(bool use) { useBakes_ = use; }
  /// Whether the current navmesh was loaded from a bake.
  bool meshIsBaked() const { return mesh_ && baked_; }
  /// NavMesh::buildKey of the input the last build saw.
  std::uint64_t lastBuildKey() const { return lastKey_; }

  /// The static colliders as navmesh geometry.
  static NavGeometry sceneGeometry();

  // Used by the components, which join when enabled and leave when disabled.
  void add(NavMeshAgent& agent);
  void remove(NavMeshAgent& agent);
  void add(AIDestinationSetter& setter);
  void remove(AIDestinationSetter& setter);

 private:
  bool build();
  void drop();

  NavBuildSettings settings_;
  std::unique_ptr<NavMesh> mesh_;
  std::unique_ptr<NavQuery> query_;  // destroyed before mesh_
  bool stale_ = true;
  bool useBakes_ = true;
  bool baked_ = false;
  std::uint64_t lastKey_ = 0;
  std::vector<Ref<NavMeshAgent>> agents_;
  std::vector<Ref<AIDestinationSetter>> setters_;
};

}  // namespace tp
