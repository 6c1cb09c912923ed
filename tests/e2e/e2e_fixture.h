// SPDX-License-Identifier: MIT
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/app_setup.h"
#include "monetisation/sorbel_script.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/os/reachability.h"
#include "platform/reflect/scene_manager.h"
#include "platform/services/ad_outcomes.h"
#include "platform/services/analytics_service.h"
#include "platform/services/interstitial_network.h"
#include "platform/services/video_ad_network.h"
#include "platform/store/player_prefs.h"
#include "platform/ui/ui_events.h"
#include "support/strict_loads.h"

namespace e2e {

constexpr double kFrame = 1.0 / 60;

/// The shipped assets, a fresh data folder and the services the sim starts
/// (settings store, analytics stream, local ad networks, null audio and
/// recorded speech), with the internet reachable. Loads are strict: shipped
/// scenes have no content errors.
class ShippedGame : public ::testing::Test {
 protected:
  ShippedGame() { begin(1); }
  ~ShippedGame() override { end(); }

  /// Ends this run and starts another from nothing: a fresh data folder and
  /// services, and an engine with `seed`.
  void restart(std::uint32_t seed) {
    end();
    begin(seed);
  }

  void frame() { engine->step(kFrame); }
  /// Runs frames until `done` holds, at most `limit` seconds; returns whether it did.
  bool runUntil(const std::function<bool()>& done, double limit) {
    for (int i = 0; i < limit * 60; ++i) {
      if (done()) return true;
      frame();
    }
    return done();
  }
  void run(double seconds) { engine->runFrames(static_cast<int>(seconds * 60 + 0.5), kFrame); }

  static bool sceneIs(const std::string& name) { return tp::SceneManager::activeSceneName() == name; }
  /// The object at `path` in the live scenes, or null.
  tp::GameObject* find(const std::string& path) {
    for (tp::Scene* scene : engine->liveScenes())
      if (tp::GameObject* o = scene->findByPath(path)) return o;
    return nullptr;
  }
  tp::GameObject& object(const std::string& path) {
    tp::GameObject* o = find(path);
    if (!o) throw std::logic_error("no object at " + path);
    return *o;
  }
  /// A tap on the UI button at `path`; false when nothing took it.
  bool click(const std::string& path) { return tp::UIEvents::click(object(path)); }

  std::vector<std::string> analyticsEvents() const {
    std::vector<std::string> names;
    for (auto& e : tp::services::AnalyticsService::readEvents(dataDir)) names.push_back(e.name);
    return names;
  }
  /// Error lines logged so far, for failure messages.
  std::string errors() {
    std::string out;
    for (auto& line : log.sink().lines)
      if (line.level == tp::LogLevel::Error) out += line.text + "\n";
    return out;
  }

  tp::test::StrictLoads strict;
  std::filesystem::path dataDir;
  tp::ScopedLogCapture log;
  std::unique_ptr<tp::Engine> engine;

 private:
  void begin(std::uint32_t seed) {
    std::string pattern = (std::filesystem::temp_directory_path() / "tp-e2e-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    dataDir = pattern;
    tp::services::resetAdOutcomes();
    tp::services::InterstitialAdNetwork::shutdown();
    tp::services::VideoAdNetwork::shutdown();
    SorbelScript::interstitial.reset();
    SorbelScript::bannerView.reset();
    tp::app::startServices({dataDir, false, false});
    tp::PlayerPrefs::awaitOpen();  // its lines before the run's own
    tp::os::Reachability::setOverride(tp::os::NetworkReachability::ViaWifi);
    engine = std::make_unique<tp::Engine>(tp::EngineOptions{seed});
  }
  void end() {
    engine.reset();
    tp::app::stopServices();
    tp::services::InterstitialAdNetwork::shutdown();
    tp::services::VideoAdNetwork::shutdown();
    tp::os::Reachability::clearOverride();
    std::filesystem::remove_all(dataDir);
  }
};

}  // namespace e2e
