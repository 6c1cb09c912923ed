// SPDX-License-Identifier: MIT
// The shipped gameplay scene, headless, as `trespass sim` runs it, every canvas and
// panel of the scene in place and nothing pressed:
// - BM_GamePlaySceneWaiting: the start cutscene skipped, the game waiting behind the
//   task panel it shows (nothing moves or changes but the frame itself);
// - BM_GamePlaySceneLevel: the level under way (the task panel closed, the owner on
//   his round), for information: the level's own frame has its own budget.
//
// FRAMES=N times exactly N frames of each (for comparing profiles of two builds).
// Run without arguments it first launches itself REPEATS times (default 15; 0: none) to
// time the first frame from launch, split into its parts: the program loading (dynamic
// linking and the libraries' initialisers), the engine's and game's static
// initialisers (type registration), the services starting, the scene loading and
// one frame.
// Budgets: the waiting frame <= 3 us; first frame from launch <= 10 ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "flow/level_facts.h"
#include "launch_timer.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/reflect/scene_loader.h"
#include "platform/reflect/scene_manager.h"
#include "platform/ui/ui_events.h"
#include "sim_services.h"

namespace {

using namespace tp;

constexpr const char* kLaunchVar = "TP_GAMEPLAY_LAUNCH_NS";

// Before any other static initialiser of the program, after the dynamic linker
// and the shared libraries' initialisers.
double loadedMs = -1;
[[gnu::constructor(101)]] void stampLoaded() { loadedMs = bench::msSinceLaunch(kLaunchVar); }

/// In a launched copy: the scene's first frame, each part timed from the launch.
int firstFrameChild() {
  const double mainMs = bench::msSinceLaunch(kLaunchVar);
  ScopedLogCapture quiet;
  SceneLoader::readAhead(kGamePlayScene);  // as `trespass sim` does, before its services
  bench::SimServices services("tp-bench-gameplay-first-" + std::to_string(getpid()));
  const double servicesMs = bench::msSinceLaunch(kLaunchVar);
  Engine engine;
  if (!SceneManager::loadSceneNow(kGamePlayScene)) return 1;
  const double loadMs = bench::msSinceLaunch(kLaunchVar);
  engine.step(1.0 / 60);
  const double frameMs = bench::msSinceLaunch(kLaunchVar);
  std::printf("loaded_ms=%.3f main_ms=%.3f services_ms=%.3f scene_ms=%.3f first_frame_ms=%.3f\n", loadedMs, mainMs,
              servicesMs, loadMs, frameMs);
  return 0;
}

void reportFirstFrame() {
  const char* env = std::getenv("REPEATS");
  const int repeats = env ? std::atoi(env) : 15;
  if (repeats <= 0) return;  // REPEATS=0: the frames alone (as under a profiler)
  constexpr int kParts = 5;
  const char* names[kParts] = {"program loaded (dynamic linking)", "static initialisers (registration)",
                               "services started", "scene loaded", "first frame"};
  std::vector<double> at[kParts], span[kParts];
  for (int i = 0; i < repeats; ++i) {
    const bench::Launch run = bench::launchSelf(kLaunchVar);
    double t[kParts];
    if (!run.ok || std::sscanf(run.output.c_str(), "loaded_ms=%lf main_ms=%lf services_ms=%lf scene_ms=%lf first_frame_ms=%lf",
                               &t[0], &t[1], &t[2], &t[3], &t[4]) != kParts) {
      std::fprintf(stderr, "bench_gameplay_scene: the launched run failed: %s\n", run.output.c_str());
      std::exit(1);
    }
    for (int k = 0; k < kParts; ++k) {
      at[k].push_back(t[k]);
      span[k].push_back(t[k] - (k ? t[k - 1] : 0.0));
    }
  }
  auto minOf = [](std::vector<double> v) { return *std::min_element(v.begin(), v.end()); };
  auto medianOf = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  };
  std::printf("GamePlayScene first frame from launch, %d runs (part: min / median ms, reached at min / median ms):\n",
              repeats);
  for (int k = 0; k < kParts; ++k)
    std::printf("  %-36s %6.2f / %6.2f   at %6.2f / %6.2f\n", names[k], minOf(span[k]), medianOf(span[k]),
                minOf(at[k]), medianOf(at[k]));
  std::printf("GamePlayScene first frame from launch: %d runs, min %.2f ms, median %.2f ms\n", repeats,
              minOf(at[kParts - 1]), medianOf(at[kParts - 1]));
}

/// The frame timed, apart so that a profiler can be pointed at it alone.
[[gnu::noinline]] void measuredFrame(Engine& engine) {
  engine.step(1.0 / 60);
  benchmark::ClobberMemory();  // no tail call: a profiler sees the frame inside this function
}

struct GamePlay {
  Engine engine;
  GameObject* at(const char* path) { return engine.activeScene().findByPath(path); }
  bool shown(const char* path) { return at(path) && at(path)->activeInHierarchy(); }
  bool runUntil(const char* path) {
    for (int i = 0; i < 20 * 60 && !shown(path); ++i) engine.step(1.0 / 60);
    return shown(path);
  }
  /// Loads the scene and skips its start cutscene; the task panel then types its text.
  const char* start() {
    if (!SceneManager::loadSceneNow(kGamePlayScene)) return "GamePlayScene does not load";
    if (!runUntil("/CutsceneCanvas")) return "no start cutscene";
    engine.runFrames(60, 1.0 / 60);
    UIEvents::click(*at("/CutsceneCanvas/SkipButton"));
    if (!runUntil("/PanelCanvas/TaskPanel/CrossButton")) return "no task panel";
    return nullptr;
  }
};

void report(benchmark::State& state, GamePlay& game, const ScopedLogCapture& quiet) {
  state.counters["objects"] = static_cast<double>(game.engine.activeScene().objectCount());
  state.counters["errors"] = quiet.errorCount();
}

/// The game waiting behind its task panel, its text typed, nothing pressed.
void BM_GamePlaySceneWaiting(benchmark::State& state) {
  ScopedLogCapture quiet;  // the services' lines too
  bench::SimServices services("tp-bench-gameplay");
  GamePlay game;
  if (const char* failed = game.start()) return state.SkipWithError(failed);
  game.engine.runFrames(120, 1.0 / 60);
  if (!game.shown("/PanelCanvas/TaskPanel")) return state.SkipWithError("the task panel went away by itself");
  for (auto _ : state) measuredFrame(game.engine);
  if (!game.shown("/PanelCanvas/TaskPanel")) return state.SkipWithError("the task panel went away by itself");
  report(state, game, quiet);
}

/// The level under way: the task panel closed, the owner patrolling, nothing pressed.
void BM_GamePlaySceneLevel(benchmark::State& state) {
  ScopedLogCapture quiet;  // the services' lines too
  bench::SimServices services("tp-bench-gameplay");
  GamePlay game;
  if (const char* failed = game.start()) return state.SkipWithError(failed);
  UIEvents::click(*game.at("/PanelCanvas/TaskPanel/CrossButton"));
  game.engine.runFrames(120, 1.0 / 60);
  for (auto _ : state) measuredFrame(game.engine);
  report(state, game, quiet);
}

}  // namespace

int main(int argc, char** argv) {
  if (std::getenv(kLaunchVar)) return firstFrameChild();
  std::printf("budgets: BM_GamePlaySceneWaiting <= 3 us, first frame from launch <= 10 ms "
              "(BM_GamePlaySceneLevel: for information)\n");
  reportFirstFrame();
  // FRAMES=N: exactly N timed frames each, so that two builds' profiles count the same frames.
  const char* frames = std::getenv("FRAMES");
  for (auto [name, run] : {std::pair{"BM_GamePlaySceneWaiting", &BM_GamePlaySceneWaiting},
                           std::pair{"BM_GamePlaySceneLevel", &BM_GamePlaySceneLevel}}) {
    benchmark::internal::Benchmark* b = benchmark::RegisterBenchmark(name, run)->Unit(benchmark::kMicrosecond);
    if (frames && std::atoi(frames) > 0) b->Iterations(std::atoi(frames));
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
