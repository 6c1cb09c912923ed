// SPDX-License-Identifier: MIT
#pragma once
#include "platform/core/component.h"
#include "platform/reflect/binder_fwd.h"

/// Event-list entry point: a full-screen ad through AddsCalling::Show_Ads()
/// (failures logged and swallowed).
class AdScene : public tp::Component {
 public:
  void ShowAd();
  static void bind(tp::Binder<AdScene>& b);
};
