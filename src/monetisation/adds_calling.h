// SPDX-License-Identifier: MIT
#pragma once
#include "platform/core/component.h"
#include "platform/reflect/binder_fwd.h"

/// The one door to the ad placements. Game code calls the static operations;
/// the network is chosen by flags in the stored settings:
///
/// | key         | meaning                                                        |
/// |-------------|----------------------------------------------------------------|
/// | "adspur"    | non-zero: no full-screen ad from Show_Ads()                    |
/// | "AmazonAds" | non-zero: no full-screen ad, More_Games() rates instead; 1:    |
/// |             | rating goes to the alternative store                           |
/// | "Show_Ads"  | 0: the next Show_Ads() asks for a video; 1: an interstitial    |
///
/// The type has no state. Every caller wraps its call (swallowFailure) so
/// that a failure inside the ads never stops the game. A scene may carry the
/// component so that event lists can reach the operations by name; those
/// entry points swallow failures themselves.
class AddsCalling : public tp::Component {
 public:
  /// A full-screen ad as the flags say (see the class comment). With
  /// "Show_Ads" at 1 it needs SorbelScript::instance; without one it throws.
  static void Show_Ads();
  /// A video ad of the "video" zone, whatever the flags say.
  static void Show_Rewarded_Ads();
  /// Opens this app's store page: the alternative store's when "AmazonAds"
  /// is 1, else the Android app store's.
  static void Show_Rating();
  /// The rating page when "AmazonAds" is non-zero, else AddIds::MoreGamesURL().
  static void More_Games();
  /// Kept for event lists; they have no effect.
  static void Top_Banner() {}
  static void Pannels_Banner() {}
  static void Remove_Banner() {}
  static void Amazon_Show_Ads() {}

  static void bind(tp::Binder<AddsCalling>& b);

 private:
  // Event-list entry points for the static operations above; a failure
  // inside the ads is logged and goes no further.
  void showAdsOp();
  void showRewardedAdsOp();
  void showRatingOp();
  void moreGamesOp();
  void noEffectOp() {}
};
