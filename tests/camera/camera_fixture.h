// SPDX-License-Identifier: MIT
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/reflect/scene_loader.h"
#include "support/scene_lookup.h"
#include "support/strict_loads.h"

namespace cameratest {

// Gives each camera test its own engine: load() builds a scene from JSON object text, frame() or
// run() then advances it in steps of this length, and object() and component() look up what was
// loaded by path.
constexpr double kFrame = 1.0 / 60;

/// A fresh engine whose scene comes from the JSON text of its objects, loaded strictly.
class CameraTest : public ::testing::Test {
 protected:
  void load(const std::string& objects) {
    engine.replaceActiveScene(
        tp::SceneLoader::parse(tp::Json::parse(R"({"objects": [)" + objects + "]}"), "test", "GamePlayScene"));
    ASSERT_EQ(log.errorCount(), 0);
  }
  tp::GameObject& object(const std::string& path) { return tp::test::objectAt(path); }
  template <class T>
  T& component(const std::string& path) {
    return tp::test::componentAt<T>(path);
  }
  void frame() { engine.step(kFrame); }
  // Adding 0.5 before the cast rounds to the nearest frame: run(0.2) takes 12 steps.
  void run(double seconds) { engine.runFrames(static_cast<int>(seconds * 60 + 0.5), kFrame); }

  tp::test::StrictLoads strict;
  tp::ScopedLogCapture log;
  tp::Engine engine;
};

}  // namespace cameratest
