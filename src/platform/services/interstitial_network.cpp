// SPDX-License-Identifier: MIT
#include "platform/services/interstitial_network.h"

#include <atomic>

#include "platform/core/log.h"
#include "platform/services/ad_events.h"
#include "platform/services/ad_outcomes.h"
#include "platform/services/redact.h"

namespace tp::services {
namespace {

// Each initialize() starts a new generation; ads loaded in an earlier one are no longer loaded.
std::atomic<long> lastGeneration{0};
std::atomic<long> generation{0};  // 0 while not initialised
// Keeps its value after shutdown() and goes back to 0 at the next initialize().
std::atomic<int> shown{0};

bool ready(std::string_view call) {
  if (generation.load() != 0) return true;
  tp::warning("interstitial ad network is not initialised: " + std::string(call) + " ignored");
  return false;
}

}  // namespace

void InterstitialAdNetwork::initialize() {
  if (generation.load() != 0) {
    tp::warning("interstitial ad network is already initialised");
    return;
  }
  // lastGeneration is never reset, so numbers are not reused: start, stop and start again gives 1,
  // 0, 2, and an ad stamped 1 stays unloaded in generation 2.
  generation.store(++lastGeneration);
  shown.store(0);
  tp::log("interstitial ad network initialised (local)");
}

void InterstitialAdNetwork::shutdown() { generation.store(0); }

bool InterstitialAdNetwork::initialized() { return generation.load() != 0; }

int InterstitialAdNetwork::shownCount() { return shown.load(); }

// The constructor is private, which rules out std::make_shared. The object has to be held by a
// shared_ptr because load() and show() call shared_from_this().
std::shared_ptr<Interstitial> Interstitial::create(std::string adUnitId) {
  return std::shared_ptr<Interstitial>(new Interstitial(std::move(adUnitId)));
}

void Interstitial::load() {
  if (!ready("interstitial load")) return;
  auto keep = shared_from_this();  // a handler may drop the last reference to us
  if (adUnitId_.empty()) {
    // A failed request also drops an ad that an earlier load() had brought in.
    loadedIn_ = 0;
    fireAdEvent("interstitial failed to load", onAdFailedToLoad, "no ad unit identifier");
    return;
  }
  if (!currentAdOutcomes().interstitialFills) {
    loadedIn_ = 0;
    fireAdEvent("interstitial failed to load", onAdFailedToLoad, "no fill");
    return;
  }
  // Stamped before the event fires, so an onAdLoaded handler can call show() at once and find the
  // ad loaded.
  loadedIn_ = generation.load();
  fireAdEvent("interstitial loaded", onAdLoaded);
}

// The test against 0 matters after shutdown(): generation is then 0 too, and an ad that was never
// loaded would otherwise match it.
bool Interstitial::isLoaded() const { return loadedIn_ != 0 && loadedIn_ == generation.load(); }

void Interstitial::show() {
  if (!ready("interstitial show")) return;
  if (!isLoaded()) {
    tp::warning("interstitial " + redactIdentifier(adUnitId_) + " is not loaded: show ignored");
    return;
  }
  auto keep = shared_from_this();
  InterstitialShow outcome = currentAdOutcomes().interstitialShow;
  // This path returns before loadedIn_ is cleared, so the ad stays loaded, is not counted and can
  // be shown again.
  if (outcome == InterstitialShow::FailsToShow) {
    fireAdEvent("interstitial failed to show", onAdFailedToShow, "the ad could not be shown");
    return;
  }
  // Cleared before the events, so that an onAdClosed handler can call load() for the next ad and
  // keep its new stamp.
  loadedIn_ = 0;
  ++shown;
  tp::log("interstitial ad shown (local)");
  fireAdEvent("interstitial opening", onAdOpening);
  if (outcome == InterstitialShow::LeavesApplication) fireAdEvent("interstitial leaving application", onAdLeavingApplication);
  fireAdEvent("interstitial closed", onAdClosed);
}

std::shared_ptr<BannerView> BannerView::create(std::string adUnitId, AdSize size, AdPosition position) {
  return std::shared_ptr<BannerView>(new BannerView(std::move(adUnitId), size, position));
}

void BannerView::load() {
  if (!ready("banner load")) return;
  if (destroyed_) {
    tp::warning("banner " + redactIdentifier(adUnitId_) + " was destroyed: load ignored");
    return;
  }
  auto keep = shared_from_this();
  if (adUnitId_.empty() || !currentAdOutcomes().bannerFills) {
    loadedIn_ = 0;
    fireAdEvent("banner failed to load", onAdFailedToLoad,
                                    adUnitId_.empty() ? "no ad unit identifier" : "no fill");
    return;
  }
  loadedIn_ = generation.load();
  fireAdEvent("banner loaded", onAdLoaded);
}

void BannerView::show() {
  // hidden_ is independent of loading: a banner hidden before load() stays invisible once loaded,
  // until show() is called.
  if (!ready("banner show") || destroyed_) return;
  hidden_ = false;
}

void BannerView::hide() {
  if (!ready("banner hide") || destroyed_) return;
  hidden_ = true;
}

void BannerView::destroy() {
  // Works without ready(), so a banner can also be destroyed after shutdown(). The flag is never
  // set back.
  destroyed_ = true;
  loadedIn_ = 0;
}

bool BannerView::isLoaded() const { return !destroyed_ && loadedIn_ != 0 && loadedIn_ == generation.load(); }

bool BannerView::isVisible() const { return isLoaded() && !hidden_; }

}  // namespace tp::services
