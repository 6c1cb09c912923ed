// SPDX-License-Identifier: MIT
// The shipped gameplay scene, headless, as `trespass sim` runs it: every canvas and
// panel of the scene in place, the level under way (its start cutscene skipped, the
// task panel closed) and nothing pressed.
//
// Run without arguments it first launches itself REPEATS times (default 15; 0: none) to time
// the first frame from launch (the program loading, the services starting, the scene
// loading and one frame), then times one frame of the running level.
// Budgets: one frame <= 3 us; first frame from launch <= 10 ms.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "app/app_setup.h"
#include "sim_services.h"
#include "flow/level_facts.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/reflect/scene_manager.h"
#include "platform/store/player_prefs.h"
#include "platform/ui/ui_events.h"

extern char** environ;

namespace {

using namespace tp;

double nowNs() {
  timespec t{};
  clock_gettime(CLOCK_REALTIME, &t);
  return static_cast<double>(t.tv_sec) * 1e9 + static_cast<double>(t.tv_nsec);
}

/// In a launched copy: the scene's first frame, timed from the launch.
int firstFrameChild(double launchNs) {
  bench::SimServices services("tp-bench-gameplay-first-" + std::to_string(getpid()));
  ScopedLogCapture quiet;
  Engine engine;
  if (!SceneManager::loadSceneNow(kGamePlayScene)) return 1;
  engine.step(1.0 / 60);
  std::printf("first_frame_ms=%.3f\n", (nowNs() - launchNs) / 1e6);
  return 0;
}

double launchForFirstFrame() {
  int out[2];
  if (pipe(out) != 0) std::exit(2);
  char launch[64];
  std::snprintf(launch, sizeof launch, "%.0f", nowNs());
  setenv("TP_GAMEPLAY_LAUNCH_NS", launch, 1);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  char self[] = "/proc/self/exe";
  char* argv[] = {self, nullptr};
  pid_t pid = 0;
  if (posix_spawn(&pid, self, &actions, nullptr, argv, environ) != 0) std::exit(2);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  std::string text;
  char buf[256];
  for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<std::size_t>(n));
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  unsetenv("TP_GAMEPLAY_LAUNCH_NS");
  double ms = -1;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || std::sscanf(text.c_str(), "first_frame_ms=%lf", &ms) != 1) {
    std::fprintf(stderr, "bench_gameplay_scene: the launched run failed: %s\n", text.c_str());
    std::exit(1);
  }
  return ms;
}

void reportFirstFrame() {
  const char* env = std::getenv("REPEATS");
  const int repeats = env ? std::atoi(env) : 15;
  if (repeats <= 0) return;  // REPEATS=0: the frame alone (as under a profiler)
  std::vector<double> ms;
  for (int i = 0; i < repeats; ++i) ms.push_back(launchForFirstFrame());
  std::sort(ms.begin(), ms.end());
  std::printf("GamePlayScene first frame from launch: %d runs, min %.2f ms, median %.2f ms\n", repeats, ms.front(),
              ms[ms.size() / 2]);
}

/// The frame timed, apart so that a profiler can be pointed at it alone.
[[gnu::noinline]] void measuredFrame(Engine& engine) { engine.step(1.0 / 60); }

/// One frame of the running level, nothing pressed.
void BM_GamePlaySceneFrame(benchmark::State& state) {
  bench::SimServices services("tp-bench-gameplay");
  ScopedLogCapture quiet;
  {
    Engine engine;
    if (!SceneManager::loadSceneNow(kGamePlayScene)) return state.SkipWithError("GamePlayScene does not load");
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
    engine.runFrames(120, 1.0 / 60);
    for (auto _ : state) measuredFrame(engine);
    state.counters["objects"] = static_cast<double>(engine.activeScene().objectCount());
    state.counters["errors"] = quiet.errorCount();
  }
}
BENCHMARK(BM_GamePlaySceneFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  if (const char* launch = std::getenv("TP_GAMEPLAY_LAUNCH_NS")) return firstFrameChild(std::strtod(launch, nullptr));
  std::printf("budgets: BM_GamePlaySceneFrame <= 3 us, first frame from launch <= 10 ms\n");
  reportFirstFrame();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
