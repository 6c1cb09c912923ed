// SPDX-License-Identifier: MIT
#pragma once
#include "platform/core/component.h"
#include "platform/reflect/binder_fwd.h"

/// Asks for a full-screen ad each time its object is activated, but only
/// when ads are not suppressed ("adspur" 0) and a video ad has been shown
/// before ("POP" 1). Failures are logged and swallowed.
class NativeAdsController : public tp::Component {
 public:
  void onEnable() override;
  static void bind(tp::Binder<NativeAdsController>&) {}
};
