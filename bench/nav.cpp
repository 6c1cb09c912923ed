// SPDX-License-Identifier: MIT
// Navmesh build and path query costs on a 40 x 40 m house (16 rooms, doors,
// furniture). Budgets: build <= 50 ms, one path across the house <= 100 us.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "../tests/platform/nav/nav_scenes.h"
#include "platform/nav/nav_mesh.h"
#include "platform/nav/nav_query.h"

namespace {

using namespace tp;

void BM_BuildHouseNavmesh(benchmark::State& state) {
  const NavGeometry house = navtest::house();
  int polygons = 0, tiles = 0;
  for (auto _ : state) {
    auto mesh = NavMesh::build(house);
    if (!mesh) {
      state.SkipWithError("navmesh build failed");
      return;
    }
    polygons = mesh->polygonCount();
    tiles = mesh->tileCount();
    benchmark::DoNotOptimize(mesh);
  }
  state.counters["triangles"] = static_cast<double>(house.triangleCount());
  state.counters["polygons"] = polygons;
  state.counters["tiles"] = tiles;
}
BENCHMARK(BM_BuildHouseNavmesh)->Unit(benchmark::kMillisecond);

void BM_PathAcrossHouse(benchmark::State& state) {
  const auto mesh = NavMesh::build(navtest::house());
  if (!mesh) {
    state.SkipWithError("navmesh build failed");
    return;
  }
  const NavQuery query(*mesh);
  // Opposite corners: the longest trip, through six doors.
  const glm::vec3 from(-18, 0, -18), to(18, 0, 18);
  std::size_t corners = 0;
  float length = 0;
  for (auto _ : state) {
    NavPath path = query.findPath(from, to);
    if (!path.complete()) {
      state.SkipWithError("no path across the house");
      return;
    }
    corners = path.corners.size();
    length = path.length();
    benchmark::DoNotOptimize(path);
  }
  state.counters["corners"] = static_cast<double>(corners);
  state.counters["length_m"] = length;
}
BENCHMARK(BM_PathAcrossHouse)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
