// SPDX-License-Identifier: MIT
#pragma once
#include "platform/core/component.h"
#include "platform/reflect/binder_fwd.h"

/// The ad bootstrap of the first scene, alive for the whole run.
///
/// On creation it resets the run's ad flags: "banner" (1 with SmartBanner,
/// else 2 with TopBanner, else 0), "AmazonAds" = 0 and "Show_Ads" = 0, so the
/// first full-screen ad of every run is a video. Before its first frame it
/// marks its object to survive scene loads, keeps the screen awake and
/// requests an interstitial from SorbelScript::instance (a missing one is
/// logged and the game goes on).
///
/// Scene data: {"type": "Adds", "SmartBanner": false, "TopBanner": false}
class Adds : public tp::Component {
 public:
  bool SmartBanner = false;
  bool TopBanner = false;

  void awake() override;
  void start() override;
  static void bind(tp::Binder<Adds>& b);
};
