// SPDX-License-Identifier: MIT
// One frame of the engine with 1,000 behaviours and 1,000 waiting sequences.
#include <benchmark/benchmark.h>

#include "platform/core/engine.h"

namespace {

using namespace tp;

/// A behaviour with a little per-frame work and one long wait.
class Ticker : public Component {
 public:
  float phase = 0;
  void update() override { phase += static_cast<float>(Time::deltaTime()); }
  Sequence idle() {
    for (;;) co_await wait(3600);
  }
};

void oneFrame(benchmark::State& state) {
  Engine engine;
  const int count = static_cast<int>(state.range(0));
  for (int i = 0; i < count; ++i) {
    auto& t = GameObject::create("T" + std::to_string(i)).addComponent<Ticker>();
    t.startSequence("idle", t.idle());
  }
  engine.step(1.0 / 60);  // starts
  for (auto _ : state) engine.step(1.0 / 60);
  state.counters["behaviours"] = count;
  state.counters["sequences"] = engine.sequences().runningCount();
}
BENCHMARK(oneFrame)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
