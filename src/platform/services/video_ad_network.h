// SPDX-License-Identifier: MIT
#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "platform/services/ad_outcomes.h"

namespace tp::services {

/// The local video ad network. Nothing goes over the network: support, readiness and the
/// result of a show are whatever the ad outcomes say (see ad_outcomes.h). A show reports its
/// result at once, inside show(), on the caller's thread.
///
/// Before initialize() (and after shutdown()) every call is safe: isReady() answers false,
/// and show() logs one line and reports VideoResult::Failed, so that a caller waiting for a
/// result always gets one. An exception thrown by the result callback is logged and stops
/// there.
class VideoAdNetwork {
 public:
  VideoAdNetwork() = delete;

  /// Whether the network runs on this device ("tp.ads.video.supported").
  static bool isSupported();
  static bool isInitialized();
  /// Starts the network for the publisher's game identifier (an account value, never logged
  /// in the clear). Does nothing, with one log line, when unsupported, already initialised or
  /// given an empty identifier. Initialisation completes at once.
  static void initialize(std::string_view gameId, bool testMode);
  static void shutdown();
  static bool testMode();

  /// Whether `zoneId` can show an ad now: the network is initialised, the outcomes say ready,
  /// and the zone is known (the empty name is the default zone, always known).
  static bool isReady(std::string_view zoneId = {});
  /// Shows an ad of `zoneId` and reports how it ended. A zone that is not ready reports Failed.
  static void show(std::string_view zoneId, std::function<void(VideoResult)> onResult);

  /// Shows of a ready zone since initialize() (whatever their result), and the last one's zone.
  static int shownCount();
  static std::string lastShownZone();
};

}  // namespace tp::services
