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

void startServices(const Startup& s) {
  std::filesystem::path dir = s.dataDir ? *s.dataDir : defaultDataDir();
  PlayerPrefs::open(dir);
  services::AnalyticsService::initialize(dir);
  services::InterstitialAdNetwork::initialize();
  if (s.offline) os::Reachability::setOverride(os::NetworkReachability::NotReachable);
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
  services::AnalyticsService::shutdown();
  audio::shutdown();
}

}  // namespace tp::app
