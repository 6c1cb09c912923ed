// SPDX-License-Identifier: MIT
#pragma once
#include <functional>
#include <string>

#include "platform/core/component.h"
#include "platform/core/sequence.h"
#include "platform/reflect/binder_fwd.h"
#include "platform/services/ad_outcomes.h"

/// The game's side of the video-ad network: starts the network before its
/// first frame and shows video ads by zone.
///
/// ShowAd keeps the callbacks of its last call and runs them when the show
/// reports its result: the matching one of finished, skipped or failed, then
/// onContinue in every case. Empty callbacks are skipped. A zone that is not
/// ready shows nothing and changes no flag; a show of a ready zone stores
/// "POP" = 1 and "Show_Ads" = 1.
///
/// Scene data: {"type": "KelvoAdsHelper", "enableTestMode": false}
class KelvoAdsHelper : public tp::Component {
 public:
  using Callback = std::function<void()>;

  /// Asks for test ads; honoured only in builds with debugging.
  bool enableTestMode = false;

  static void ShowAd(std::string zoneID);
  static void ShowAd(std::string zoneID, Callback handleFinished);
  static void ShowAd(std::string zoneID, Callback handleFinished, Callback handleSkipped);
  static void ShowAd(std::string zoneID, Callback handleFinished, Callback handleSkipped, Callback handleFailed);
  /// The form every other overload ends in. An empty zoneID is the
  /// network's default zone.
  static void ShowAd(std::string zoneID, Callback handleFinished, Callback handleSkipped, Callback handleFailed,
                     Callback onContinue);

  /// Whether this build has debugging (test mode is allowed only then).
  static bool debugBuild();

  void start() override;
  static void bind(tp::Binder<KelvoAdsHelper>& b);

 private:
  static void HandleShowResult(tp::services::VideoResult result);
  /// Notes the start time and logs how long the network took to come up.
  tp::Sequence reportInitialization();
  /// Event-list entry point: ShowAd(zoneID) without callbacks.
  void showAdOp(std::string zoneID) { ShowAd(std::move(zoneID)); }

  static Callback _handleFinished;
  static Callback _handleSkipped;
  static Callback _handleFailed;
  static Callback _onContinue;
};
