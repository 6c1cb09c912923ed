// SPDX-License-Identifier: MIT
#pragma once
#include "support/scene_lookup.h"
#include "support/strict_loads.h"
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/os/launcher.h"
#include "platform/reflect/scene_manager.h"
#include "platform/services/ad_outcomes.h"
#include "platform/services/analytics_service.h"
#include "platform/services/interstitial_network.h"
#include "platform/services/video_ad_network.h"
#include "platform/store/player_prefs.h"
#include "presentation/temp_assets.h"

namespace frontendtest {

constexpr double kFrame = 1.0 / 60;

/// The music object every front-end scene carries (its button starts hidden).
inline std::string musicObject() {
  return R"({"id": "music", "name": "Music", "components": [
      {"type": "soundHandler", "soundBtn": "soundBtn", "bgAudio": "music"},
      {"type": "AudioSource", "clip": "music_loop", "loop": true}],
    "children": [{"id": "soundBtn", "name": "SoundButton",
      "components": [{"type": "Image"}, {"type": "Button"}, {"type": "CanvasGroup", "alpha": 0.5}]}]})";
}

/// Front-end scenes written to a temporary assets folder, so that their loads
/// by name really happen; a fresh store, analytics stream, audio record and
/// page opener, and both ad networks up, per test.
class FrontEndTest : public ::testing::Test {
 protected:
  FrontEndTest() : launcher(std::make_shared<tp::os::RecordingLauncher>()), scopedLauncher(launcher) {
    tp::PlayerPrefs::useInMemory();
    tp::audio::useNullBackend();
    tp::services::resetAdOutcomes();
    tp::services::AnalyticsService::initialize(assets.dataDir());
    tp::services::InterstitialAdNetwork::shutdown();
    tp::services::InterstitialAdNetwork::initialize();
    tp::services::VideoAdNetwork::shutdown();
    tp::services::VideoAdNetwork::initialize("test-game", false);
  }
  ~FrontEndTest() override {
    tp::services::VideoAdNetwork::shutdown();
    tp::services::InterstitialAdNetwork::shutdown();
    tp::services::AnalyticsService::shutdown();
  }

  /// Writes a scene of the given objects (JSON object texts).
  void writeScene(const std::string& name, const std::vector<std::string>& objects) {
    std::string json = R"({"objects": [)";
    for (size_t i = 0; i < objects.size(); ++i) json += (i ? ",\n" : "") + objects[i];
    assets.writeScene(name, json + "]}");
  }
  /// A scene holding only an object named `marker`.
  void writeMarkerScene(const std::string& name) { writeScene(name, {R"({"name": ")" + name + R"(Marker"})"}); }

  /// Loads `name` as the app's first scene and runs its first frame.
  void start(const std::string& name) {
    ASSERT_TRUE(tp::SceneManager::loadSceneNow(name));
    frame();
  }
  void frame() { engine.step(kFrame); }
  void run(double seconds) { engine.runFrames(static_cast<int>(seconds * 60 + 0.5), kFrame); }
  /// Runs frames until `done` holds (at most `limit` seconds); returns the
  /// scaled time that took, or -1.
  double runUntil(const std::function<bool()>& done, double limit = 10) {
    double begin = tp::Time::time();
    for (int i = 0; i < limit * 60; ++i) {
      if (done()) return tp::Time::time() - begin;
      frame();
    }
    return done() ? tp::Time::time() - begin : -1;
  }
  static bool sceneIs(const std::string& name) { return tp::SceneManager::activeSceneName() == name; }

  tp::GameObject& object(const std::string& path) { return tp::test::objectAt(path); }
  template <class T>
  T& component(const std::string& path) {
    return tp::test::componentAt<T>(path);
  }

  std::vector<std::string> analyticsEvents() {
    std::vector<std::string> names;
    for (auto& e : tp::services::AnalyticsService::readEvents(assets.dataDir())) names.push_back(e.name);
    return names;
  }

  tp::test::StrictLoads strict;
  testing_support::TempAssets assets;
  std::shared_ptr<tp::os::RecordingLauncher> launcher;
  tp::os::ScopedLauncher scopedLauncher;
  tp::ScopedLogCapture log;
  tp::Engine engine;
};

}  // namespace frontendtest
