// SPDX-License-Identifier: MIT
#include "monetisation/native_ads_controller.h"

#include "monetisation/adds_calling.h"
#include "monetisation/swallow_failure.h"
#include "platform/reflect/registry.h"
#include "platform/store/player_prefs.h"

// Gates the shared ad routing on a flag that KelvoAdsHelper stores when a video starts;
// activations before that ask for nothing.
void NativeAdsController::onEnable() {
  if (tp::PlayerPrefs::GetInt("adspur") != 0 || tp::PlayerPrefs::GetInt("POP") != 1) return;
  swallowFailure("Show_Ads", [] { AddsCalling::Show_Ads(); });
}

TP_REGISTER_COMPONENT(NativeAdsController);
