// SPDX-License-Identifier: MIT
#pragma once
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/reflect/assets.h"

namespace presentationtest {

/// The assets folder of the showcase scene, which `trespass play` shows with
/// TP_ASSETS=tests/presentation/assets trespass play --scene PresentationShowcase
inline std::filesystem::path showcaseAssets() { return std::filesystem::path(TP_PRESENTATION_SCENES).parent_path(); }

inline std::string showcaseSceneText() {
  std::ifstream in(std::filesystem::path(TP_PRESENTATION_SCENES) / "PresentationShowcase.json");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

/// Points the assets root at the showcase's folder while it lives.
class ShowcaseAssets {
 public:
  ShowcaseAssets() : previous_(tp::assets::root()) { tp::assets::setRoot(showcaseAssets()); }
  ~ShowcaseAssets() { tp::assets::setRoot(previous_); }
  ShowcaseAssets(const ShowcaseAssets&) = delete;
  ShowcaseAssets& operator=(const ShowcaseAssets&) = delete;

 private:
  std::filesystem::path previous_;
};

}  // namespace presentationtest
