// SPDX-License-Identifier: MIT
// Loading the gameplay scene as a level start does: the house and its
// prefabs, every object and component, and the navmesh of the house's
// colliders (loaded from its bake when that matches them, as the shipped
// scene's does). Budget: <= 150 ms (Release), models already read (the menus
// before it read them) or read afresh (ahead, on the load's workers). Prefab files
// stay read between loads, so a program's first load (bench_gameplay_scene's first
// frame) costs more than these.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>

#include "sim_services.h"
#include "flow/level_facts.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/nav/nav_mesh.h"
#include "platform/nav/nav_system.h"
#include "platform/physics/physics.h"
#include "platform/reflect/scene_manager.h"
#include "platform/render/model.h"

namespace {

using namespace tp;

void BM_LoadGamePlaySceneWithNavmesh(benchmark::State& state) {
  const bool freshModels = state.range(0) != 0;
  bench::SimServices services("tp-bench-scene-load");
  ScopedLogCapture quiet;
  std::size_t objects = 0, colliders = 0;
  bool baked = false;
  {
    Engine engine;
    for (auto _ : state) {
      if (freshModels) Model::cache().clear();
      if (!SceneManager::loadSceneNow(kGamePlayScene) || !NavSystem::get().query()) {
        state.SkipWithError("GamePlayScene or its navmesh does not load");
        break;
      }
      state.PauseTiming();
      objects = engine.activeScene().objectCount();
      colliders = Physics::staticGeometry().size();
      baked = NavSystem::get().meshIsBaked();
      // An empty scene in between, so that each load starts from the menus' state.
      SceneManager::loadSceneNow("Splash");
      state.ResumeTiming();
    }
  }
  state.counters["objects"] = static_cast<double>(objects);
  state.counters["staticColliders"] = static_cast<double>(colliders);
  state.counters["bakedNavmesh"] = baked;
  state.counters["errors"] = quiet.errorCount();
}
BENCHMARK(BM_LoadGamePlaySceneWithNavmesh)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

/// The navmesh part alone: the loaded scene's colliders gathered and keyed,
/// and the matching bake loaded.
void BM_GamePlaySceneNavmesh(benchmark::State& state) {
  bench::SimServices services("tp-bench-scene-nav");
  ScopedLogCapture quiet;
  {
    Engine engine;
    if (!SceneManager::loadSceneNow(kGamePlayScene)) state.SkipWithError("GamePlayScene does not load");
    for (auto _ : state)
      if (!NavSystem::get().rebuild()) {
        state.SkipWithError("no navmesh");
        break;
      }
  }
}
BENCHMARK(BM_GamePlaySceneNavmesh)->Unit(benchmark::kMillisecond)->UseRealTime();

/// What a stale bake costs: Recast building the navmesh from the colliders.
void BM_GamePlaySceneNavmeshRecast(benchmark::State& state) {
  bench::SimServices services("tp-bench-scene-recast");
  ScopedLogCapture quiet;
  {
    Engine engine;
    if (!SceneManager::loadSceneNow(kGamePlayScene)) state.SkipWithError("GamePlayScene does not load");
    const NavGeometry geometry = NavSystem::sceneGeometry();
    for (auto _ : state)
      if (!NavMesh::build(geometry, NavSystem::get().buildSettings())) {
        state.SkipWithError("no navmesh");
        break;
      }
    state.counters["triangles"] = static_cast<double>(geometry.triangleCount());
  }
}
BENCHMARK(BM_GamePlaySceneNavmeshRecast)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  std::printf("budget: BM_LoadGamePlaySceneWithNavmesh <= 150 ms\n");
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
