// SPDX-License-Identifier: MIT
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/reflect/scene_loader.h"
#include "platform/render/material.h"
#include "platform/render/render_settings.h"
#include "platform/render/texture.h"
#include "platform/store/player_prefs.h"
#include "support/scene_lookup.h"
#include "support/strict_loads.h"

namespace presentationtest {

constexpr double kFrame = 1.0 / 60;

/// A fresh engine, in-memory store, default render settings and empty asset
/// caches per test (so a test that changed a shared material cannot hide it
/// from the next); scenes come from JSON lists of objects, load strictly and
/// use the shipped textures and materials.
class PresentationTest : public ::testing::Test {
 protected:
  PresentationTest() {
    tp::PlayerPrefs::useInMemory();
    tp::RenderSettings::reset();
    tp::Texture::cache().clear();
    tp::Material::cache().clear();
  }
  ~PresentationTest() override {
    tp::RenderSettings::reset();
    tp::Material::cache().clear();
  }

  /// Makes {"objects": objects} the active scene; its creations run now.
  void loadObjects(const std::string& objects) {
    engine.replaceActiveScene(
        tp::SceneLoader::parse(tp::Json::parse(R"({"objects": )" + objects + "}"), "test", "Presentation"));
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

  tp::test::StrictLoads strict;
  tp::ScopedLogCapture log;
  tp::Engine engine;
};

}  // namespace presentationtest
