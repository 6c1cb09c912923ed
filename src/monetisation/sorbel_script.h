// SPDX-License-Identifier: MIT
#pragma once
#include <memory>

#include "platform/core/component.h"
#include "platform/reflect/binder_fwd.h"

namespace tp::services {
class BannerView;
class Interstitial;
}  // namespace tp::services

/// The game's side of the interstitial and banner ad network, alive for the
/// whole run. The first one created registers as `instance` and survives
/// scene loads; a later copy (an instance is live) destroys its object at once.
///
/// Before its first frame it requests an interstitial and stores "PAK" = 0.
/// An interstitial is requested again right after each one is shown; a load
/// that fails is not retried. Each network event writes one debug line
/// ("SorbelScript- OnAdLoaded() was fired ").
///
/// Scene data: {"type": "SorbelScript"}
class SorbelScript : public tp::Component {
 public:
  static tp::Ref<SorbelScript> instance;
  /// The current banner (replaced by each InitBannerBottomCenter()).
  static std::shared_ptr<tp::services::BannerView> bannerView;
  /// The current interstitial (replaced by each request).
  static std::shared_ptr<tp::services::Interstitial> interstitial;

  /// A fresh interstitial for AddIds::SorbelInterstitialId(), loaded at once.
  void RequestInterstitial();
  /// Same as RequestInterstitial().
  void initSorbel() { RequestInterstitial(); }
  /// Shows the loaded interstitial and requests the next; with none loaded
  /// and "POP" at 1 it asks for a video ad instead; otherwise nothing.
  void showInterstitial();
  /// A smart banner at the bottom for AddIds::SorbelBannerId(), loaded and
  /// shown; the previous banner is removed.
  static void InitBannerBottomCenter();

  void awake() override;
  void start() override;
  static void bind(tp::Binder<SorbelScript>& b);

 private:
  void initBannerOp() { InitBannerBottomCenter(); }
};
