// SPDX-License-Identifier: MIT
// The enemy's costs as the game pays them.
// Budgets: the enemy's physics step (three 60 m sight rays in the 500-collider
// house and its state bookkeeping) <= 10 us; one headless frame of the shipped
// gameplay scene with the owner chasing the player <= 150 us.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "app/app_setup.h"
#include "sim_services.h"
#include "enemy/enemy_sight_new.h"
#include "flow/game_manager.h"
#include "flow/level_facts.h"
#include "house.h"
#include "platform/anim/animator.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/physics/character_controller.h"
#include "platform/reflect/scene_manager.h"
#include "platform/store/player_prefs.h"
#include "platform/ui/ui_events.h"

namespace {

using namespace tp;
using S = EnemySightNew::states;

/// The enemy's per-step work: its sight test, from inside the house, turning.
void BM_EnemyPhysicsStep(benchmark::State& state) {
  Engine engine;
  const int colliders = bench::buildHouse();
  GameObject& player = bench::box("Player", {5.5f, 0.9f, 5.5f}, {0.7f, 1.8f, 0.7f});  // same room
  player.setTag("Player");
  GameObject& body = GameObject::create("Enemy");
  body.setActive(false);  // driven here directly, without its level set-up
  auto& enemy = body.addComponent<EnemySightNew>();
  enemy.anim = &body.addComponent<Animator>();
  enemy.player = &player;
  enemy.alive = true;
  body.node().setPosition({3.3f, 0, 3.3f});
  enemy.heightMultiplier = 1.6f;
  engine.step(0.02);  // one physics step brings every collider in
  float angle = 0;
  int changes = 0;
  for (auto _ : state) {
    body.node().setRotation(glm::angleAxis(angle, glm::vec3(0, 1, 0)));
    angle += 0.01f;
    const S before = enemy.state;
    enemy.fixedUpdate();
    changes += enemy.state != before;
    enemy.state = S::PATROL;  // so that each sighting is a change again
  }
  state.counters["colliders"] = colliders;
  state.counters["stateChanges"] = changes;
}
BENCHMARK(BM_EnemyPhysicsStep)->Unit(benchmark::kMicrosecond);

/// The shipped level with the owner let go and chasing a player who runs
/// circles in the living room out of reach (no catch, so the chase goes on).
void BM_GameplayFrameWithChase(benchmark::State& state) {
  bench::SimServices services("tp-bench-enemy");
  ScopedLogCapture quiet;
  {
    PlayerPrefs::SetInt("Activity", 3);
    Engine engine;
    if (!SceneManager::loadSceneNow(kGamePlayScene)) {
      state.SkipWithError("GamePlayScene does not load");
      return;
    }
    // Into the level as a player goes: the start cutscene skipped, the task panel closed.
    auto at = [&](const char* path) { return engine.activeScene().findByPath(path); };
    auto runUntil = [&](const char* path) {
      for (int i = 0; i < 20 * 60 && !(at(path) && at(path)->activeInHierarchy()); ++i) engine.step(1.0 / 60);
      return at(path) && at(path)->activeInHierarchy();
    };
    if (!runUntil("/CutsceneCanvas")) return state.SkipWithError("no start cutscene");
    engine.runFrames(60, 1.0 / 60);
    UIEvents::click(*at("/CutsceneCanvas/SkipButton"));
    if (!runUntil("/PanelCanvas/TaskPanel/CrossButton")) return state.SkipWithError("no task panel");
    UIEvents::click(*at("/PanelCanvas/TaskPanel/CrossButton"));
    if (!runUntil("/Drevvy")) return state.SkipWithError("the owner was not let go");
    engine.runFrames(30, 1.0 / 60);
    EnemySightNew& owner = *EnemySightNew::inst;
    GameObject& player = *GameManager::instance->player;
    owner.attackDistance = 0;
    double t = 0;
    long long chasing = 0;
    double walked = 0;
    for (auto _ : state) {
      t += 1.0 / 60;
      const float phase = static_cast<float>(t * 0.55);
      player.node().setPosition({3.5f * std::cos(phase), 0, 1.5f + 3.5f * std::sin(phase)});
      if (owner.state != S::CHASE) {
        owner.state = S::CHASE;
        owner.target = &player;
      }
      const glm::vec3 before = owner.node().position();
      engine.step(1.0 / 60);
      chasing += owner.state == S::CHASE;
      walked += glm::distance(before, owner.node().position());
    }
    state.counters["chasing%"] = 100.0 * static_cast<double>(chasing) / static_cast<double>(state.iterations());
    state.counters["ownerSpeed"] = walked / t;  // m/s: it really runs
    state.counters["timeScale"] = Time::timeScale();
    state.counters["errors"] = quiet.errorCount();
  }
}
BENCHMARK(BM_GameplayFrameWithChase)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  std::printf("budgets: BM_EnemyPhysicsStep <= 10 us, BM_GameplayFrameWithChase <= 150 us\n");
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
