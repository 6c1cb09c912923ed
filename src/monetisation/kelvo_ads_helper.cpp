// SPDX-License-Identifier: MIT
#include "monetisation/kelvo_ads_helper.h"

#include <cstdio>

#include "monetisation/add_ids.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/os/address.h"
#include "platform/reflect/registry.h"
#include "platform/services/redact.h"
#include "platform/services/video_ad_network.h"
#include "platform/store/player_prefs.h"

// Brings the video-ad network up and carries a show from request to result. start() runs its
// checks, initializes the network and leaves reportInitialization() to poll and log. ShowAd()
// keeps the callbacks in these static slots, and the network later reports to HandleShowResult(),
// which runs them. The whole program shares one set of slots, so a new ShowAd() call replaces
// callbacks that are still waiting for a result.
KelvoAdsHelper::Callback KelvoAdsHelper::_handleFinished;
KelvoAdsHelper::Callback KelvoAdsHelper::_handleSkipped;
KelvoAdsHelper::Callback KelvoAdsHelper::_handleFailed;
KelvoAdsHelper::Callback KelvoAdsHelper::_onContinue;

namespace {

// Limits the precision of the logged start-up time, since readiness is noticed only at a poll.
constexpr double kInitPollSeconds = 0.1;

// Calling an empty std::function throws std::bad_function_call, and the shorter ShowAd() overloads
// pass empty ones as {}.
void run(const KelvoAdsHelper::Callback& callback) {
  if (callback) callback();
}

}  // namespace

// Fixed at compile time by NDEBUG, the macro that also disables assert.
bool KelvoAdsHelper::debugBuild() {
#ifdef NDEBUG
  return false;
#else
  return true;
#endif
}

// The empty callbacks overwrite the slots, so nothing is inherited from an earlier call.
void KelvoAdsHelper::ShowAd(std::string zoneID) { ShowAd(std::move(zoneID), {}, {}, {}, {}); }

void KelvoAdsHelper::ShowAd(std::string zoneID, Callback handleFinished) {
  ShowAd(std::move(zoneID), std::move(handleFinished), {}, {}, {});
}

void KelvoAdsHelper::ShowAd(std::string zoneID, Callback handleFinished, Callback handleSkipped) {
  ShowAd(std::move(zoneID), std::move(handleFinished), std::move(handleSkipped), {}, {});
}

void KelvoAdsHelper::ShowAd(std::string zoneID, Callback handleFinished, Callback handleSkipped,
                            Callback handleFailed) {
  ShowAd(std::move(zoneID), std::move(handleFinished), std::move(handleSkipped), std::move(handleFailed), {});
}

void KelvoAdsHelper::ShowAd(std::string zoneID, Callback handleFinished, Callback handleSkipped,
                            Callback handleFailed, Callback onContinue) {
  // Stored before the readiness test, so a call for a zone that is not ready still replaces the
  // slots, though it runs no callback itself.
  _handleFinished = std::move(handleFinished);
  _handleSkipped = std::move(handleSkipped);
  _handleFailed = std::move(handleFailed);
  _onContinue = std::move(onContinue);
  if (tp::services::VideoAdNetwork::isReady(zoneID)) {
    // Written before show(), so the result callbacks already see both flags. "POP" lets
    // NativeAdsController ask for ads, and "Show_Ads" at 1 turns the next AddsCalling::Show_Ads()
    // to an interstitial.
    tp::PlayerPrefs::transaction([] {
      tp::PlayerPrefs::SetInt("POP", 1);
      tp::PlayerPrefs::SetInt("Show_Ads", 1);
    });
    tp::log("Showing ad now...");
    tp::services::VideoAdNetwork::show(zoneID, &KelvoAdsHelper::HandleShowResult);
  } else {
    std::string zone = zoneID.empty() ? "default" : tp::os::printable(zoneID);
    tp::warning("Unable to show ad. The ad placement zone " + zone + " is not ready.");
  }
}

void KelvoAdsHelper::HandleShowResult(tp::services::VideoResult result) {
  // Copies: a callback may start the next ad, which replaces the stored ones.
  Callback finished = _handleFinished, skipped = _handleSkipped, failed = _handleFailed, next = _onContinue;
  switch (result) {
    case tp::services::VideoResult::Finished:
      tp::log("The ad was successfully shown.");
      run(finished);
      break;
    case tp::services::VideoResult::Skipped:
      tp::warning("The ad was skipped before reaching the end.");
      run(skipped);
      break;
    case tp::services::VideoResult::Failed:
      tp::error("The ad failed to be shown.");
      run(failed);
      break;
  }
  run(next);
}

void KelvoAdsHelper::start() {
  using tp::services::VideoAdNetwork;
  tp::log("Running precheck for Kelvo Ads initialization...");
  if (!VideoAdNetwork::isSupported()) {
    tp::warning("Kelvo Ads is not supported on the current runtime platform.");
    return;
  }
  // Can be reached when another helper has already brought the network up; initialize() is then
  // not called again.
  if (VideoAdNetwork::isInitialized()) {
    tp::warning("Kelvo Ads is already initialized.");
    return;
  }
  std::string gameId = AddIds::KelvoAdId();
  if (gameId.empty()) {
    tp::error("The game ID value is not set. A valid game ID is required to initialize Kelvo Ads.");
    return;
  }
  // This is a warning and not a stop: with NDEBUG defined and `enableTestMode` true,
  // initialization goes on with `testMode` false.
  if (enableTestMode && !debugBuild())
    tp::warning("Development Build must be enabled in Build Settings to enable test mode for Kelvo Ads.");
  bool testMode = debugBuild() && enableTestMode;
  tp::log("Precheck done. Initializing Kelvo Ads for game ID " + tp::services::redactIdentifier(gameId) +
          " with test mode " + (testMode ? "enabled" : "disabled") + "...");
  VideoAdNetwork::initialize(gameId, testMode);
  startSequence("reportInitialization", reportInitialization());
}

// Tests before the first wait, so a network that is up at once logs 0.0 seconds. One that needs
// 0.25 s is noticed at about the third poll and logged as roughly 0.3.
tp::Sequence KelvoAdsHelper::reportInitialization() {
  double started = tp::Time::time();
  while (!tp::services::VideoAdNetwork::isInitialized()) co_await tp::wait(kInitPollSeconds);
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%.1f", tp::Time::time() - started);
  tp::log(std::string("Kelvo Ads was initialized in ") + seconds + " seconds.");
}

void KelvoAdsHelper::bind(tp::Binder<KelvoAdsHelper>& b) {
  b.field("enableTestMode", &KelvoAdsHelper::enableTestMode);
  b.op("ShowAd", &KelvoAdsHelper::showAdOp);
}

TP_REGISTER_COMPONENT(KelvoAdsHelper);
