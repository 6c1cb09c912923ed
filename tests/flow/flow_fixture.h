// SPDX-License-Identifier: MIT
#pragma once
#include "support/scene_lookup.h"
#include "support/strict_loads.h"
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/reflect/registry.h"
#include "platform/reflect/scene_loader.h"
#include "platform/store/player_prefs.h"

namespace flowtest {

constexpr double kFrame = 1.0 / 60;

/// Records the calls that event lists make on it, in order, as text.
class FlowRecorder : public tp::Component {
 public:
  static std::vector<std::string>& journal() {
    static std::vector<std::string> lines;
    return lines;
  }
  static int count(const std::string& line) {
    int n = 0;
    for (auto& l : journal()) n += l == line;
    return n;
  }
  void Mark(std::string what) { journal().push_back(what); }
  static void bind(tp::Binder<FlowRecorder>& b) { b.op("Mark", &FlowRecorder::Mark); }
};

/// A fresh engine and in-memory store per test; scenes come from JSON text
/// and load strictly.
class FlowTest : public ::testing::Test {
 protected:
  FlowTest() {
    tp::PlayerPrefs::useInMemory();
    FlowRecorder::journal().clear();
  }

  /// Makes the scene described by `json` the active scene (its creations run).
  void loadScene(const std::string& json, const std::string& sceneName = "GamePlayScene") {
    engine.replaceActiveScene(tp::SceneLoader::parse(tp::Json::parse(json), "test", sceneName));
  }
  tp::GameObject& object(const std::string& path) { return tp::test::objectAt(path); }
  template <class T>
  T& component(const std::string& path) {
    return tp::test::componentAt<T>(path);
  }
  /// Runs whole frames of 1/60 s for `seconds` of real time.
  void run(double seconds) { engine.runFrames(static_cast<int>(seconds * 60 + 0.5), kFrame); }
  void frame() { engine.step(kFrame); }

  tp::test::StrictLoads strict;
  tp::ScopedLogCapture log;
  tp::Engine engine;
};

/// An event-list call of FlowRecorder.Mark on the object with id "rec".
inline std::string mark(const std::string& what) {
  return R"({"target": "rec", "component": "FlowRecorder", "op": "Mark", "arg": ")" + what + R"("})";
}

}  // namespace flowtest
