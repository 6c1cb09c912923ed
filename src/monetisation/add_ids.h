// SPDX-License-Identifier: MIT
#pragma once
#include <string>
#include <string_view>

/// The publisher's account values in the two ad networks and the address of
/// the maker's other apps. Each is a stored setting (string) under its own
/// key, read at every use; an absent key gives the built-in value. Account
/// values are never written to the log in the clear (see
/// tp::services::redactIdentifier).
///
/// | value                  | key                          |
/// |------------------------|------------------------------|
/// | SorbelBannerId         | "AddIds.SorbelBannerId"      |
/// | SorbelInterstitialId   | "AddIds.SorbelInterstitialId"|
/// | KelvoAdId              | "AddIds.KelvoAdId"           |
/// | MoreGamesURL ("")      | "AddIds.MoreGamesURL"        |
struct AddIds {
  AddIds() = delete;

  /// Ad unit of the interstitial network's banner.
  static std::string SorbelBannerId();
  /// Ad unit of the interstitial network's interstitial.
  static std::string SorbelInterstitialId();
  /// Game identifier of the video-ad network.
  static std::string KelvoAdId();
  /// The page that More_Games() opens; empty by default.
  static std::string MoreGamesURL();

  static constexpr std::string_view kSorbelBannerIdKey = "AddIds.SorbelBannerId";
  static constexpr std::string_view kSorbelInterstitialIdKey = "AddIds.SorbelInterstitialId";
  static constexpr std::string_view kKelvoAdIdKey = "AddIds.KelvoAdId";
  static constexpr std::string_view kMoreGamesURLKey = "AddIds.MoreGamesURL";
};
