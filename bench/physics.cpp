// SPDX-License-Identifier: MIT
// Physics costs through the components, as the game pays them.
// Budgets: three 60 m sight rays in a 500-collider house <= 10 us together;
// one physics step with 100 trigger zones and 20 moving bodies <= 100 us.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_system.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/shape_colliders.h"
#include "house.h"

namespace {

using namespace tp;
using bench::box;
using bench::buildHouse;

// Each iteration casts all three rays, so the reported time is for the three together, as the
// budget counts them.
void BM_ThreeSightRaysInHouse(benchmark::State& state) {
  Engine engine;
  const int colliders = buildHouse();
  engine.step(0.02);  // one physics step brings every collider in
  const glm::vec3 eye(3.3f, 1.6f, 3.3f);
  float angle = 0;
  int hits = 0;
  for (auto _ : state) {
    // f and r are perpendicular unit vectors in the horizontal plane: at angle 0 they are (0,0,1)
    // and (1,0,0), so f + r and f - r point 45 degrees to either side. Turning 0.01 rad per
    // iteration takes about 628 iterations to go round.
    const glm::vec3 f(std::sin(angle), 0, std::cos(angle)), r(std::cos(angle), 0, -std::sin(angle));
    angle += 0.01f;
    for (glm::vec3 dir : {f, glm::normalize(f + r), glm::normalize(f - r)}) {
      auto hit = Physics::raycast(eye, dir, 60);
      hits += hit.has_value();
      benchmark::DoNotOptimize(hit);
    }
  }
  state.counters["colliders"] = colliders;
  state.counters["hit%"] = 100.0 * hits / (3.0 * static_cast<double>(state.iterations()));
}
BENCHMARK(BM_ThreeSightRaysInHouse)->Unit(benchmark::kMicrosecond);

void BM_StepWithZonesAndMovingBodies(benchmark::State& state) {
  Engine engine;
  box("Floor", {0, -0.5f, 0}, {60, 1, 60});
  // A 10 by 10 grid: i % 10 picks the column and the integer i / 10 the row, so zone 37 stands at
  // x 13.5, z -8.5.
  for (int i = 0; i < 100; ++i) box("Zone", {-25.0f + (i % 10) * 5.5f, 1, -25.0f + (i / 10) * 5.5f}, {2, 2, 2}, true);
  std::vector<GameObject*> movers;
  for (int i = 0; i < 20; ++i) {
    GameObject& o = box("Mover", {0, 0.51f, 0}, {0.6f, 1, 0.6f});
    auto& body = o.addComponent<Rigidbody>();
    body.setIsKinematic(i % 2 == 0);  // half led by their nodes, half by velocity
    body.setConstraints(RigidbodyConstraints::FreezeRotation);
    movers.push_back(&o);
  }
  PhysicsSystem& physics = PhysicsSystem::get();
  // The first step runs untimed, with all movers still at one spot.
  physics.fixedStep(0.02);
  double t = 0;
  std::size_t events = 0;
  for (auto _ : state) {
    t += 0.02;
    for (std::size_t i = 0; i < movers.size(); ++i) {
      // Radii run from 5 to 24. The phase grows 0.01 rad per step, so the outermost target moves
      // about 0.24 a step.
      const float phase = static_cast<float>(t * 0.5 + i * 0.3), radius = 5.0f + i;
      const glm::vec3 target(radius * std::cos(phase), 0.51f, radius * std::sin(phase));
      // The parity test must match the setIsKinematic one above. Ten times the gap as velocity
      // closes a fifth of it in a 0.02 s step, so these bodies trail their targets.
      if (i % 2 == 0) movers[i]->node().setPosition(target);
      else movers[i]->getComponent<Rigidbody>()->setVelocity((target - movers[i]->node().position()) * 10.0f);
    }
    physics.fixedStep(0.02);
    events += physics.world().contactEvents().size();
  }
  state.counters["zones"] = 100;
  state.counters["bodies"] = 20;
  state.counters["events/step"] = static_cast<double>(events) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_StepWithZonesAndMovingBodies)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  // Budgets are only printed; exceeding one leaves the exit code at 0.
  std::printf("budgets: BM_ThreeSightRaysInHouse <= 10 us, BM_StepWithZonesAndMovingBodies <= 100 us\n");
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
