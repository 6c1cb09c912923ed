// SPDX-License-Identifier: MIT
#pragma once
#include <gtest/gtest.h>

#include <string>

#include <glm/glm.hpp>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/reflect/assets.h"
#include "platform/reflect/scene_loader.h"
#include "platform/render/camera.h"
#include "platform/store/player_prefs.h"
#include "support/scene_lookup.h"
#include "support/strict_loads.h"

namespace minigametest {

constexpr double kFrame = 1.0 / 60;

/// A fresh engine per test over the mini-games' test assets (the MiniGame
/// animator, the bot scenes); scenes come from JSON lists of objects and
/// load strictly.
class MiniGameTest : public ::testing::Test {
 protected:
  MiniGameTest() : previousAssets(tp::assets::root()) {
    tp::PlayerPrefs::useInMemory();
    tp::assets::setRoot(TP_MINIGAME_ASSETS);
  }
  ~MiniGameTest() override { tp::assets::setRoot(previousAssets); }

  /// Makes {"objects": objects} the active scene; its creations run now.
  void loadObjects(const std::string& objects) {
    engine.replaceActiveScene(
        tp::SceneLoader::parse(tp::Json::parse(R"({"objects": )" + objects + "}"), "test", "MiniGame"));
  }
  tp::GameObject& object(const std::string& path) { return tp::test::objectAt(path); }
  template <class T>
  T& component(const std::string& path) {
    return tp::test::componentAt<T>(path);
  }
  void frame() { engine.step(kFrame); }
  void frames(int n) { engine.runFrames(n, kFrame); }
  /// Whole frames of 1/60 s for `seconds`.
  void run(double seconds) { frames(static_cast<int>(seconds * 60 + 0.5)); }

  /// Where the main camera shows `world`, in screen pixels.
  static glm::vec2 screenOf(glm::vec3 world) { return glm::vec2(tp::Camera::main()->worldToScreenPoint(world)); }
  /// The primary pointer goes down at `at` and the frame runs.
  void press(glm::vec2 at) {
    tp::Input::setPointer(at);
    tp::Input::pressPointer(0);
    frame();
  }
  void moveTo(glm::vec2 at) {
    tp::Input::setPointer(at);
    frame();
  }
  void release() {
    tp::Input::releasePointer(0);
    frame();
  }

  std::filesystem::path previousAssets;
  tp::test::StrictLoads strict;
  tp::ScopedLogCapture log;
  tp::Engine engine;
};

}  // namespace minigametest
