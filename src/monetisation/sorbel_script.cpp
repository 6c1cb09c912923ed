// SPDX-License-Identifier: MIT
#include "monetisation/sorbel_script.h"

#include "monetisation/add_ids.h"
#include "monetisation/kelvo_ads_helper.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/singleton.h"
#include "platform/reflect/registry.h"
#include "platform/services/interstitial_network.h"
#include "platform/store/player_prefs.h"

// Keeps an interstitial requested ahead of use and manages the banner. awake() settles which copy
// is the live one, start() makes the first request, and showInterstitial() uses up the loaded ad
// and requests its successor, with a video as the fallback. Both ads are static shared pointers,
// so they belong to the class and not to one component.
tp::Ref<SorbelScript> SorbelScript::instance;
std::shared_ptr<tp::services::BannerView> SorbelScript::bannerView;
std::shared_ptr<tp::services::Interstitial> SorbelScript::interstitial;

namespace {

/// A handler that writes "SorbelScript<event>" to the debug log.
std::function<void()> noting(const char* event) {
  // Captures the pointer and not the text, so `event` must outlive the handler; the string
  // literals passed in this file do.
  return [event] { tp::log(std::string("SorbelScript") + event); };
}

}  // namespace

void SorbelScript::awake() {
  if (!tp::singleton::takeIfFree(instance, *this)) {
    // The return must follow at once, because dontDestroyOnLoad() must not be applied to the
    // destroyed object.
    tp::GameObject::destroyImmediate(gameObject());
    return;
  }
  tp::GameObject::dontDestroyOnLoad(gameObject());
}

void SorbelScript::start() {
  RequestInterstitial();
  tp::PlayerPrefs::SetInt("PAK", 0);
}

void SorbelScript::RequestInterstitial() {
  auto ad = tp::services::Interstitial::create(AddIds::SorbelInterstitialId());
  // Releases the class's hold on the previous interstitial, whether or not it was shown.
  interstitial = ad;
  // Subscribed before the load: the local network reports inside load().
  ad->onAdOpening = noting("- OnAdOpening() was fired ");
  ad->onAdLoaded = noting("- OnAdLoaded() was fired ");
  ad->onAdLeavingApplication = noting("- OnAdLeavingApplication() was fired ");
  ad->onAdClosed = noting("- OnCloseAd() was fired ");
  ad->onAdFailedToLoad = [](const std::string&) { tp::log("SorbelScript- OnAdFailedToLoad() was fired "); };
  ad->load();
}

void SorbelScript::showInterstitial() {
  if (interstitial && interstitial->isLoaded()) {
    interstitial->show();
    RequestInterstitial();
  } else if (tp::PlayerPrefs::GetInt("POP") == 1) {
    // A video started here sets "Show_Ads" to 1, so the next AddsCalling::Show_Ads() tries the
    // interstitial first.
    KelvoAdsHelper::ShowAd("video");
  }
}

void SorbelScript::InitBannerBottomCenter() {
  using namespace tp::services;
  if (bannerView) bannerView->destroy();  // a replaced banner must not stay on screen
  bannerView = BannerView::create(AddIds::SorbelBannerId(), AdSize::SmartBanner, AdPosition::Bottom);
  bannerView->load();
  bannerView->show();
}

void SorbelScript::bind(tp::Binder<SorbelScript>& b) {
  // "RequestInterstitial" and "initSorbel" do the same work under two names.
  b.op("RequestInterstitial", &SorbelScript::RequestInterstitial)
      .op("initSorbel", &SorbelScript::initSorbel)
      .op("showInterstitial", &SorbelScript::showInterstitial)
      .op("InitBannerBottomCenter", &SorbelScript::initBannerOp);
}

TP_REGISTER_COMPONENT(SorbelScript);
