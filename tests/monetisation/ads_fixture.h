// SPDX-License-Identifier: MIT
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "monetisation/sorbel_script.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/os/launcher.h"
#include "platform/os/quit.h"
#include "platform/os/reachability.h"
#include "platform/reflect/registry.h"
#include "platform/reflect/scene_loader.h"
#include "platform/services/ad_outcomes.h"
#include "platform/services/interstitial_network.h"
#include "platform/services/video_ad_network.h"
#include "platform/store/player_prefs.h"

namespace adstest {

// Sets up and tears down the global state that ad tests share, so no test sees another's ads,
// flags or outcomes. The constructor clears the statics and restarts both networks before a scene
// exists. A test then picks its outcomes, loads a scene, which also runs one frame, and reads
// counters, stored flags and the captured log.
constexpr double kFrame = 1.0 / 60;

/// A fresh store, both local ad networks up with every ad available, a
/// recording page opener and an engine per test.
class AdsTest : public ::testing::Test {
 protected:
  AdsTest() : launcher(std::make_shared<tp::os::RecordingLauncher>()), scopedLauncher(launcher) {
    tp::PlayerPrefs::useInMemory();
    tp::services::resetAdOutcomes();
    // Shutting down first discards whatever an earlier test left running.
    tp::services::InterstitialAdNetwork::shutdown();
    tp::services::InterstitialAdNetwork::initialize();
    tp::services::VideoAdNetwork::shutdown();
    tp::services::VideoAdNetwork::initialize("test-game", false);
    // These two are static and would otherwise outlive the test that made them.
    SorbelScript::interstitial.reset();
    SorbelScript::bannerView.reset();
  }
  ~AdsTest() override {
    tp::services::VideoAdNetwork::shutdown();
    tp::services::InterstitialAdNetwork::shutdown();
    tp::services::resetAdOutcomes();
    tp::os::Reachability::clearOverride();
    tp::os::clearQuitRequest();
  }

  void loadScene(const std::string& json) {
    engine.replaceActiveScene(tp::SceneLoader::parse(tp::Json::parse(json), "test", "Ads"));
    // One frame lets the components start before the test looks at them.
    engine.step(kFrame);
  }
  /// A scene with the interstitial component (its first frame run).
  void loadSorbel() { loadScene(R"({"objects": [{"name": "Ads", "components": [{"type": "SorbelScript"}]}]})"); }

  static int videos() { return tp::services::VideoAdNetwork::shownCount(); }
  static int interstitials() { return tp::services::InterstitialAdNetwork::shownCount(); }
  static int flag(const char* key) { return tp::PlayerPrefs::GetInt(key); }

  // Declared before scopedLauncher, which is constructed from it.
  std::shared_ptr<tp::os::RecordingLauncher> launcher;
  tp::os::ScopedLauncher scopedLauncher;
  tp::ScopedLogCapture log;
  // Declared last and so destroyed first, while the log capture and launcher still exist.
  tp::Engine engine;
};

}  // namespace adstest
