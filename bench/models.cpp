// SPDX-License-Identifier: MIT
// Reading every model of the game from disk (assets/models/*.glb), as a
// fresh start does: parsing, checking and building meshes, skins and clips.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/reflect/assets.h"
#include "platform/render/model.h"

namespace {

void BM_LoadEveryModel(benchmark::State& state) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(tp::assets::root() / "models"))
    if (entry.path().extension() == ".glb") names.push_back(entry.path().stem().string());
  std::size_t triangles = 0;
  for (auto _ : state) {
    tp::Model::cache().clear();
    triangles = 0;
    for (const std::string& name : names) {
      tp::ModelAsset m = tp::Model::find(name);
      if (m->placeholder) {
        state.SkipWithError(("model " + name + " did not load").c_str());
        return;
      }
      for (const tp::ModelMesh& mesh : m->meshes) triangles += mesh.data.indices.size() / 3;
    }
  }
  state.counters["models"] = static_cast<double>(names.size());
  state.counters["triangles"] = static_cast<double>(triangles);
}

BENCHMARK(BM_LoadEveryModel)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

}  // namespace

BENCHMARK_MAIN();
