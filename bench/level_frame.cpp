// SPDX-License-Identifier: MIT
// A level's costs as the game pays them, for one level of the gameplay scene.
// Budget: a headless frame of the level with the owner chasing the player and
// every zone and helper of the level live <= 100 us. Loading "GamePlayScene"
// is bench_scene_load's.
//
// usage: bench_level_frame [--level N] [benchmark flags]
// Without --level every level is timed: which one is busiest shows in the
// figures, not in a count of its components.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include "app/app_setup.h"
#include "sim_services.h"
#include "enemy/enemy_sight_new.h"
#include "flow/game_manager.h"
#include "flow/level_facts.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/nav/navigation.h"
#include "platform/reflect/scene_manager.h"
#include "platform/store/player_prefs.h"
#include "platform/ui/ui_events.h"

namespace {

using namespace tp;
using S = EnemySightNew::states;

std::optional<int> chosenLevel;  // --level
constexpr double kFrame = 1.0 / 60;

/// The activity objects of the loaded gameplay scene, level 0 first.
std::vector<GameObject*> activities(Engine& engine) {
  std::vector<GameObject*> out;
  GameObject* root = engine.activeScene().findByPath("/Activities");
  if (!root) return out;
  for (Node* n : root->node().children()) out.push_back(&n->gameObject());
  return out;
}

int componentCount(const GameObject& o) {
  int n = static_cast<int>(o.components().size());
  for (Node* child : o.node().children()) n += componentCount(child->gameObject());
  return n;
}

void activateAll(GameObject& o) {
  o.setActive(true);
  for (Node* child : o.node().children()) activateAll(child->gameObject());
}

/// The level let go as a player gets there (start cutscene skipped, task
/// panel closed), every object of the level switched on, and the owner
/// chasing a player who runs circles out of his reach.
void BM_LevelFrameWithChase(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  bench::SimServices services("tp-bench-level");
  ScopedLogCapture quiet;
  PlayerPrefs::SetInt("Activity", level);
  Engine engine;
  if (!SceneManager::loadSceneNow(kGamePlayScene)) return state.SkipWithError("GamePlayScene does not load");
  auto at = [&](const char* path) { return engine.activeScene().findByPath(path); };
  auto runUntil = [&](const char* path) {
    for (int i = 0; i < 30 * 60 && !(at(path) && at(path)->activeInHierarchy()); ++i) engine.step(kFrame);
    return at(path) && at(path)->activeInHierarchy();
  };
  if (runUntil("/CutsceneCanvas/SkipButton")) UIEvents::click(*at("/CutsceneCanvas/SkipButton"));
  if (!runUntil("/PanelCanvas/TaskPanel/CrossButton")) return state.SkipWithError("no task panel");
  UIEvents::click(*at("/PanelCanvas/TaskPanel/CrossButton"));
  engine.runFrames(30, kFrame);
  if (!EnemySightNew::inst || !GameManager::instance) return state.SkipWithError("the owner was not let go");
  std::vector<GameObject*> levels = activities(engine);
  if (level >= static_cast<int>(levels.size())) return state.SkipWithError("no such level");
  activateAll(*levels[static_cast<size_t>(level)]);
  engine.runFrames(10, kFrame);
  const int objects = engine.activeScene().objectCount();

  EnemySightNew& owner = *EnemySightNew::inst;
  GameObject& player = *GameManager::instance->player;
  const glm::vec3 centre = owner.node().position();
  owner.attackDistance = 0;
  double t = 0;
  long long chasing = 0;
  for (auto _ : state) {
    t += kFrame;
    const float phase = static_cast<float>(t * 0.55);
    player.node().setPosition(centre + glm::vec3(3.5f * std::cos(phase), 0, 3.5f * std::sin(phase)));
    if (owner.state != S::CHASE) {
      owner.state = S::CHASE;
      owner.target = &player;
    }
    engine.step(kFrame);
    chasing += owner.state == S::CHASE;
  }
  state.counters["level"] = level;
  state.counters["objects"] = objects;
  state.counters["levelComponents"] = componentCount(*levels[static_cast<size_t>(level)]);
  state.counters["chasing%"] = 100.0 * static_cast<double>(chasing) / static_cast<double>(state.iterations());
  state.counters["errors"] = quiet.errorCount();
}

}  // namespace

int main(int argc, char** argv) {
  // --level N is ours; the rest goes to the benchmark library.
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--level") == 0 && i + 1 < argc) {
      chosenLevel = std::atoi(argv[++i]);
      continue;
    }
    argv[kept++] = argv[i];
  }
  argc = kept;
  std::printf("budget: BM_LevelFrameWithChase <= 100 us for every level\n");
  auto* bench = benchmark::RegisterBenchmark("BM_LevelFrameWithChase", BM_LevelFrameWithChase)->Unit(benchmark::kMicrosecond);
  if (chosenLevel) bench->Arg(*chosenLevel);
  else bench->DenseRange(0, kLastLevel);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
