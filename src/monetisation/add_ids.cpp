// SPDX-License-Identifier: MIT
#include "monetisation/add_ids.h"

#include "platform/store/player_prefs.h"

namespace {

// The publisher's built-in account values, in each network's own form.
constexpr std::string_view kSorbelBannerId = "sorbel-pub-4172093385/banner-7710";
constexpr std::string_view kSorbelInterstitialId = "sorbel-pub-4172093385/interstitial-7711";
constexpr std::string_view kKelvoAdId = "3918274";

}  // namespace

// A value stored while the game runs is used by the next banner created; one already on screen
// keeps the old unit.
std::string AddIds::SorbelBannerId() { return tp::PlayerPrefs::GetString(kSorbelBannerIdKey, kSorbelBannerId); }

// A changed setting takes effect at the next RequestInterstitial().
std::string AddIds::SorbelInterstitialId() {
  return tp::PlayerPrefs::GetString(kSorbelInterstitialIdKey, kSorbelInterstitialId);
}

// KelvoAdsHelper::start() reads this just before initializing the network, so a later change does
// not affect a network already up.
std::string AddIds::KelvoAdId() { return tp::PlayerPrefs::GetString(kKelvoAdIdKey, kKelvoAdId); }

std::string AddIds::MoreGamesURL() { return tp::PlayerPrefs::GetString(kMoreGamesURLKey, ""); }
