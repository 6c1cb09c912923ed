// SPDX-License-Identifier: MIT
#include "app/app_setup.h"

#include "platform/audio/audio_system.h"
#include "platform/core/log.h"
#include "platform/os/launcher.h"
#include "platform/os/reachability.h"
#include "platform/services/analytics_service.h"
#include "platform/services/interstitial_network.h"
#include "platform/speech/speech_system.h"
#include "platform/store/data_dir.h"
#include "platform/store/player_prefs.h"

namespace tp::app {
namespace {

// The reachability override before an offline run set its own, put back by
// stopServices so that the next run in this process starts as a fresh one.
std::optional<std::optional<os::NetworkReachability>> overrideBefore;

}  // namespace

void startServices(const Startup& s) {
  std::filesystem::path dir = s.dataDir ? *s.dataDir : defaultDataDir();
  PlayerPrefs::openAhead(dir);  // made while the first scene loads; its first reader waits for it
  services::AnalyticsService::initialize(dir);
  services::InterstitialAdNetwork::initialize();
  if (s.offline) {
    if (!overrideBefore) overrideBefore = os::Reachability::currentOverride();
    os::Reachability::setOverride(os::NetworkReachability::NotReachable);
  }
  if (s.realDevices) {
    audio::useMixerBackend();
    speech::useEspeakEngine();
    os::setLauncher(std::make_shared<os::SpawnLauncher>());
  } else {
    audio::useNullBackend();
    speech::useRecordingEngine();
  }
}

void stopServices() {
  PlayerPrefs::awaitOpen();  // the store is made before its folder may go
  services::AnalyticsService::shutdown();
  services::InterstitialAdNetwork::shutdown();
  audio::shutdown();
  if (overrideBefore) {
    if (*overrideBefore) os::Reachability::setOverride(**overrideBefore);
    else os::Reachability::clearOverride();
    overrideBefore.reset();
  }
}

}  // namespace tp::app
