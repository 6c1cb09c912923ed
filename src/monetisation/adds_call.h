// SPDX-License-Identifier: MIT
#pragma once
#include "platform/core/component.h"
#include "platform/reflect/binder_fwd.h"

/// Event-list entry points to the two ad networks. Each call is wrapped: a
/// failure inside the ads is logged and goes no further.
class AddsCall : public tp::Component {
 public:
  /// A video ad of the "video" zone.
  void ShowKelvoAd();
  /// SorbelScript::instance's interstitial.
  void ShowSorbelInit();
  /// The bottom banner.
  void ShowSorbelBanner();
  /// No effect.
  void ShowNuvaraAd() {}

  static void bind(tp::Binder<AddsCall>& b);
};
