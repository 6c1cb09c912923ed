// SPDX-License-Identifier: MIT
#include "monetisation/ad_scene.h"

#include "monetisation/adds_calling.h"
#include "monetisation/swallow_failure.h"
#include "platform/reflect/registry.h"

// Lets a scene's event list reach the shared ad routing by name, leaving the flag checks to
// AddsCalling.
void AdScene::ShowAd() { swallowFailure("Show_Ads", [] { AddsCalling::Show_Ads(); }); }

void AdScene::bind(tp::Binder<AdScene>& b) { b.op("ShowAd", &AdScene::ShowAd); }

TP_REGISTER_COMPONENT(AdScene);
