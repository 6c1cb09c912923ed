// SPDX-License-Identifier: MIT
#include "monetisation/adds_calling.h"

#include "monetisation/add_ids.h"
#include "monetisation/kelvo_ads_helper.h"
#include "monetisation/sorbel_script.h"
#include "monetisation/store_pages.h"
#include "monetisation/swallow_failure.h"
#include "platform/core/log.h"
#include "platform/os/launcher.h"
#include "platform/reflect/registry.h"
#include "platform/store/player_prefs.h"

// Routes ad and store requests by flags that other components write. Adds::awake() sets "Show_Ads"
// to 0 and KelvoAdsHelper::ShowAd() sets it to 1 when a video starts, so a run moves from videos
// to interstitials. The static operations let failures through to their caller, while the Op
// members bound for event lists swallow them.
void AddsCalling::Show_Ads() {
  if (tp::PlayerPrefs::GetInt("adspur") != 0) return;
  if (tp::PlayerPrefs::GetInt("AmazonAds") != 0) return;
  int kind = tp::PlayerPrefs::GetInt("Show_Ads");
  // A video zone that is not ready leaves the flag at 0, so the next call tries a video again. A
  // value other than 0 or 1 shows nothing.
  if (kind == 0)
    KelvoAdsHelper::ShowAd("video");
  else if (kind == 1)
    SorbelScript::instance->showInterstitial();
}

void AddsCalling::Show_Rewarded_Ads() { KelvoAdsHelper::ShowAd("video"); }

void AddsCalling::Show_Rating() {
  // Tests for exactly 1, where More_Games() tests for non-zero: with the flag at 2, More_Games()
  // comes here and the Android page opens.
  if (tp::PlayerPrefs::GetInt("AmazonAds") == 1)
    tp::os::openAddress(storepages::alternativeStorePage());
  else
    tp::os::openAddress(storepages::androidStorePage());
}

void AddsCalling::More_Games() {
  if (tp::PlayerPrefs::GetInt("AmazonAds") != 0) {
    Show_Rating();
    return;
  }
  std::string address = AddIds::MoreGamesURL();
  if (address.empty()) {
    tp::log("More_Games: no page is set");
    return;
  }
  tp::os::openAddress(address);
}

void AddsCalling::showAdsOp() { swallowFailure("Show_Ads", [] { Show_Ads(); }); }
void AddsCalling::showRewardedAdsOp() { swallowFailure("Show_Rewarded_Ads", [] { Show_Rewarded_Ads(); }); }
void AddsCalling::showRatingOp() { swallowFailure("Show_Rating", [] { Show_Rating(); }); }
void AddsCalling::moreGamesOp() { swallowFailure("More_Games", [] { More_Games(); }); }

void AddsCalling::bind(tp::Binder<AddsCalling>& b) {
  // The bound names lack the Op ending, so an event list that asks for "Show_Ads" gets the wrapper
  // that swallows failures.
  b.op("Show_Ads", &AddsCalling::showAdsOp)
      .op("Show_Rewarded_Ads", &AddsCalling::showRewardedAdsOp)
      .op("Show_Rating", &AddsCalling::showRatingOp)
      .op("More_Games", &AddsCalling::moreGamesOp)
      .op("Top_Banner", &AddsCalling::noEffectOp)
      .op("Pannels_Banner", &AddsCalling::noEffectOp)
      .op("Remove_Banner", &AddsCalling::noEffectOp)
      .op("Amazon_Show_Ads", &AddsCalling::noEffectOp);
}

TP_REGISTER_COMPONENT(AddsCalling);
