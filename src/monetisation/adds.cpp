// SPDX-License-Identifier: MIT
#include "monetisation/adds.h"

#include "monetisation/sorbel_script.h"
#include "monetisation/swallow_failure.h"
#include "platform/core/game_object.h"
#include "platform/os/screen.h"
#include "platform/reflect/registry.h"
#include "platform/store/player_prefs.h"

// Prepares the ad state in two stages: awake() writes the flags that later ad calls read, then
// start() makes the object permanent and asks for an interstitial.
void Adds::awake() {
  int banner = SmartBanner ? 1 : TopBanner ? 2 : 0;
  tp::PlayerPrefs::transaction([banner] {
    tp::PlayerPrefs::SetInt("banner", banner);
    tp::PlayerPrefs::SetInt("AmazonAds", 0);
    tp::PlayerPrefs::SetInt("Show_Ads", 0);
  });
}

void Adds::start() {
  tp::GameObject::dontDestroyOnLoad(gameObject());
  tp::os::setKeepScreenAwake(true);
  // The instance is used inside the lambda, so a missing one fails within swallowFailure and not
  // in start().
  swallowFailure("interstitial request", [] { SorbelScript::instance->RequestInterstitial(); });
}

void Adds::bind(tp::Binder<Adds>& b) {
  b.field("SmartBanner", &Adds::SmartBanner).field("TopBanner", &Adds::TopBanner);
}

TP_REGISTER_COMPONENT(Adds);
