// SPDX-License-Identifier: MIT
#include "monetisation/adds_call.h"

#include "monetisation/kelvo_ads_helper.h"
#include "monetisation/sorbel_script.h"
#include "monetisation/swallow_failure.h"
#include "platform/reflect/registry.h"

// Gives event lists a direct call to each ad network, without consulting the flags that
// AddsCalling::Show_Ads() reads. Readiness is still tested further down, in KelvoAdsHelper and
// SorbelScript, before a full-screen ad appears.
void AddsCall::ShowKelvoAd() {
  swallowFailure("video ad", [] { KelvoAdsHelper::ShowAd("video"); });
}

void AddsCall::ShowSorbelInit() {
  // This can end in a video: with no interstitial loaded and "POP" at 1, showInterstitial() asks
  // for one.
  swallowFailure("interstitial", [] { SorbelScript::instance->showInterstitial(); });
}

void AddsCall::ShowSorbelBanner() {
  swallowFailure("banner", [] { SorbelScript::InitBannerBottomCenter(); });
}

void AddsCall::bind(tp::Binder<AddsCall>& b) {
  b.op("ShowKelvoAd", &AddsCall::ShowKelvoAd)
      .op("ShowSorbelInit", &AddsCall::ShowSorbelInit)
      .op("ShowSorbelBanner", &AddsCall::ShowSorbelBanner)
      .op("ShowNuvaraAd", &AddsCall::ShowNuvaraAd);
}

TP_REGISTER_COMPONENT(AddsCall);
