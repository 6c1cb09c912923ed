// SPDX-License-Identifier: MIT
// The scene loader and a few frames of what it built: the bytes are a scene file among
// the shipped prefabs, animators, timelines, materials, textures and clips.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/app_setup.h"
#include "fuzz_support.h"
#include "platform/core/engine.h"
#include "platform/reflect/assets.h"
#include "platform/reflect/scene_manager.h"

namespace {

namespace fs = std::filesystem;

fs::path sceneFile;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  tp::fuzz::quietLog();
  const fs::path root = fs::temp_directory_path() / ("tp-fuzz-scene-" + std::to_string(::getpid()));
  fs::create_directories(root / "assets" / "scenes");
  for (const auto& entry : fs::directory_iterator(TP_FUZZ_ASSETS))
    if (entry.is_directory() && entry.path().filename() != "scenes")
      fs::create_directory_symlink(entry.path(), root / "assets" / entry.path().filename());
  tp::assets::setRoot(root / "assets");
  sceneFile = root / "assets" / "scenes" / "Fuzz.json";
  tp::app::startServices({root / "data", true, false});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  {
    std::ofstream out(sceneFile, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  tp::Engine engine({1});
  if (tp::SceneManager::loadSceneNow("Fuzz"))
    for (int frame = 0; frame < 3; ++frame) engine.step(1.0 / 60);
  return 0;
}
