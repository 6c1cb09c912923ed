// SPDX-License-Identifier: MIT
#pragma once
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "platform/reflect/assets.h"
#include "platform/reflect/load_context.h"

namespace testing_support {

/// A temporary assets folder whose scenes tests write as JSON; the previous
/// assets root comes back when it goes. Prefabs and clips are found in the
/// shipped assets through links, so scenes can use them.
class TempAssets {
 public:
  TempAssets() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tp-frontend-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder");
    dir_ = pattern;
    previous_ = tp::assets::root();
    std::filesystem::create_directories(dir_ / "assets" / "scenes");
    for (const char* kind : {"prefabs", "audio", "textures", "materials", "animators", "models", "timelines"})
      if (std::filesystem::exists(previous_ / kind))
        std::filesystem::create_directory_symlink(previous_ / kind, dir_ / "assets" / kind);
    tp::assets::setRoot(dir_ / "assets");
  }
  ~TempAssets() {
    tp::assets::setRoot(previous_);
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  TempAssets(const TempAssets&) = delete;
  TempAssets& operator=(const TempAssets&) = delete;

  void writeScene(const std::string& name, const std::string& json) const {
    std::ofstream(dir_ / "assets" / "scenes" / (name + ".json")) << json;
  }
  /// A folder for the stored settings and the analytics stream.
  std::filesystem::path dataDir() const { return dir_ / "data"; }

 private:
  std::filesystem::path dir_;
  std::filesystem::path previous_;
};

}  // namespace testing_support
