// SPDX-License-Identifier: MIT
#include "monetisation/kelvo_ads.h"

#include "monetisation/adds_calling.h"
#include "monetisation/swallow_failure.h"
#include "platform/reflect/registry.h"

// Goes through the shared flag routing, so despite its name it can bring up an interstitial when
// "Show_Ads" is 1.
void KelvoAds::ShowKelvoAd() { swallowFailure("Show_Ads", [] { AddsCalling::Show_Ads(); }); }

void KelvoAds::bind(tp::Binder<KelvoAds>& b) { b.op("ShowKelvoAd", &KelvoAds::ShowKelvoAd); }

TP_REGISTER_COMPONENT(KelvoAds);
