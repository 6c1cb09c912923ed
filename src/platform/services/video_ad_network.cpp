// SPDX-License-Identifier: MIT
#include "platform/services/video_ad_network.h"

#include <algorithm>
#include <exception>
#include <mutex>

#include "platform/core/log.h"
#include "platform/os/address.h"
#include "platform/services/redact.h"

namespace tp::services {
namespace {

// Simulates video ads from the current ad outcomes, with its state in one process-wide VideoState
// behind a mutex. initialize() has to succeed before isReady() can answer true; show() then asks
// isReady(), records the show and passes the configured result to the callback. The mutex is not
// recursive, so it is released before the callback runs and before one method calls another that
// locks it.
struct VideoState {
  std::mutex mutex;
  bool initialized = false;
  bool testMode = false;
  int shown = 0;
  std::string lastZone;
};

VideoState& state() {
  static VideoState s;
  return s;
}

// For log lines only; lastZone keeps the name as it was passed in, so the default zone is stored
// as an empty string.
std::string zoneName(std::string_view zoneId) { return zoneId.empty() ? "default" : tp::os::printable(zoneId); }

void report(const std::function<void(VideoResult)>& onResult, VideoResult result) {
  if (!onResult) return;
  try {
    onResult(result);
  } catch (const std::exception& e) {
    tp::error(std::string("video ad result handler failed: ") + e.what());
  } catch (...) {
    tp::error("video ad result handler failed");
  }
}

}  // namespace

bool VideoAdNetwork::isSupported() { return currentAdOutcomes().videoSupported; }

bool VideoAdNetwork::isInitialized() {
  std::lock_guard lock(state().mutex);
  return state().initialized;
}

void VideoAdNetwork::initialize(std::string_view gameId, bool testMode) {
  if (!isSupported()) {
    tp::warning("video ad network: not supported on this device; not initialised");
    return;
  }
  if (gameId.empty()) {
    tp::error("video ad network: no game identifier; not initialised");
    return;
  }
  {
    std::lock_guard lock(state().mutex);
    // Tested and set under the same lock, so two threads calling at once cannot both start the
    // network.
    if (state().initialized) {
      tp::warning("video ad network is already initialised");
      return;
    }
    state().initialized = true;
    state().testMode = testMode;
    state().shown = 0;
    state().lastZone.clear();
  }
  tp::log("video ad network initialised (local) for game " + redactIdentifier(gameId) + ", test mode " +
          (testMode ? "on" : "off"));
}

void VideoAdNetwork::shutdown() {
  // The count and last zone are left alone: they can still be read after shutdown and are cleared
  // by the next initialize().
  std::lock_guard lock(state().mutex);
  state().initialized = false;
  state().testMode = false;
}

bool VideoAdNetwork::testMode() {
  std::lock_guard lock(state().mutex);
  return state().testMode;
}

bool VideoAdNetwork::isReady(std::string_view zoneId) {
  if (!isInitialized()) return false;
  // One copy serves the flags and the zone search, so the whole answer comes from the same set of
  // outcomes.
  AdOutcomes outcomes = currentAdOutcomes();
  if (!outcomes.videoSupported || !outcomes.videoReady) return false;
  return zoneId.empty() ||
         std::find(outcomes.videoZones.begin(), outcomes.videoZones.end(), zoneId) != outcomes.videoZones.end();
}

void VideoAdNetwork::show(std::string_view zoneId, std::function<void(VideoResult)> onResult) {
  if (!isInitialized()) {
    tp::warning("video ad network is not initialised: show of zone " + zoneName(zoneId) + " failed");
    report(onResult, VideoResult::Failed);
    return;
  }
  if (!isReady(zoneId)) {
    tp::warning("video ad zone " + zoneName(zoneId) + " is not ready: show failed");
    report(onResult, VideoResult::Failed);
    return;
  }
  VideoResult result = currentAdOutcomes().videoResult;
  {
    // The lock ends with this block. The callback may call shownCount() or show() again, and both
    // would deadlock if the mutex were still held.
    std::lock_guard lock(state().mutex);
    ++state().shown;
    state().lastZone = std::string(zoneId);
  }
  tp::log("video ad shown (local) in zone " + zoneName(zoneId) + ": " + std::string(toString(result)));
  report(onResult, result);
}

int VideoAdNetwork::shownCount() {
  std::lock_guard lock(state().mutex);
  return state().shown;
}

std::string VideoAdNetwork::lastShownZone() {
  std::lock_guard lock(state().mutex);
  return state().lastZone;
}

}  // namespace tp::services
