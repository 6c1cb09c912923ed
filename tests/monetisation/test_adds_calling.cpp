// SPDX-License-Identifier: MIT
#include "ads_fixture.h"
#include "monetisation/adds_calling.h"
#include "monetisation/add_ids.h"
#include "monetisation/store_pages.h"

namespace adstest {
namespace {

// Drives the ad and store page entry points through stored preferences and checks what reached the
// fake ad services and the launcher. A FlagCase holds four preferences to store, two ad outcomes,
// and the counts and flags expected after one Show_Ads call. Preferences and outcomes are set up
// before the call, because Show_Ads picks its network from them and writes flags back. The later
// tests cover rewarded videos, a missing interstitial component, and pages chosen by store mode.
struct FlagCase {
  const char* name;
  int adspur, amazonAds, showAds, pop;
  bool interstitialFills, videoReady;
  int videosShown, interstitialsShown;
  int showAdsAfter, popAfter;
};

class ShowAdsFlags : public AdsTest, public ::testing::WithParamInterface<FlagCase> {};

TEST_P(ShowAdsFlags, PicksTheNetworkByTheStoredFlags) {
  const FlagCase& c = GetParam();
  tp::services::AdOutcomes outcomes;
  outcomes.interstitialFills = c.interstitialFills;
  outcomes.videoReady = c.videoReady;
  // Set before loadSorbel, so whatever the component requests while loading already meets this
  // case's outcomes.
  tp::services::setAdOutcomes(outcomes);
  tp::PlayerPrefs::SetInt("adspur", c.adspur);
  tp::PlayerPrefs::SetInt("AmazonAds", c.amazonAds);
  tp::PlayerPrefs::SetInt("Show_Ads", c.showAds);
  tp::PlayerPrefs::SetInt("POP", c.pop);
  loadSorbel();

  AddsCalling::Show_Ads();

  EXPECT_EQ(videos(), c.videosShown);
  EXPECT_EQ(interstitials(), c.interstitialsShown);
  EXPECT_EQ(flag("Show_Ads"), c.showAdsAfter);
  EXPECT_EQ(flag("POP"), c.popAfter);
}

// The two rows without a loaded interstitial differ in POP alone: with POP 1 a ready video
// replaces it, with POP 0 nothing shows. A video that could not show leaves Show_Ads at 0, so the
// next call tries a video again.
INSTANTIATE_TEST_SUITE_P(
    Flags, ShowAdsFlags,
    ::testing::Values(
        FlagCase{"FreshInstallShowsAVideoAndSwitchesToInterstitials", 0, 0, 0, 0, true, true, 1, 0, 1, 1},
        FlagCase{"FreshInstallWithoutAVideoShowsNothingAndTriesAVideoNextTime", 0, 0, 0, 0, true, false, 0, 0, 0, 0},
        FlagCase{"AfterAVideoALoadedInterstitialShows", 0, 0, 1, 1, true, true, 0, 1, 1, 1},
        FlagCase{"NoInterstitialLoadedFallsBackToAVideoOnceOneWasShown", 0, 0, 1, 1, false, true, 1, 0, 1, 1},
        FlagCase{"NoInterstitialLoadedAndNoVideoEverShownShowsNothing", 0, 0, 1, 0, false, true, 0, 0, 1, 0},
        FlagCase{"SuppressedAdsShowNothing", 1, 0, 0, 0, true, true, 0, 0, 0, 0},
        FlagCase{"AlternativeStoreModeShowsNoFullScreenAd", 0, 1, 0, 0, true, true, 0, 0, 0, 0},
        FlagCase{"AnUnknownKindShowsNothing", 0, 0, 2, 1, true, true, 0, 0, 2, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// The first call finds Show_Ads at 0, plays the video and stores 1. The next two calls read that 1
// and take the interstitial path, giving 1 video and 2 interstitials.
TEST_F(AdsTest, WithinOneRunTheFirstAdIsAVideoAndLaterOnesAreInterstitials) {
  loadSorbel();
  AddsCalling::Show_Ads();
  AddsCalling::Show_Ads();
  AddsCalling::Show_Ads();
  EXPECT_EQ(videos(), 1);
  EXPECT_EQ(interstitials(), 2);  // each show requests the next one at once
}

TEST_F(AdsTest, TheRewardedVideoIgnoresTheSuppressionFlags) {
  tp::PlayerPrefs::SetInt("adspur", 1);
  tp::PlayerPrefs::SetInt("AmazonAds", 1);
  AddsCalling::Show_Rewarded_Ads();
  EXPECT_EQ(videos(), 1);
  EXPECT_EQ(tp::services::VideoAdNetwork::lastShownZone(), "video");
}

// Show_Ads at 1 picks the interstitial path, and loadSorbel is left out on purpose, so the
// exception reaches the caller.
TEST_F(AdsTest, AnInterstitialRequestWithoutTheComponentFailsForTheCallerToSwallow) {
  tp::PlayerPrefs::SetInt("Show_Ads", 1);
  EXPECT_THROW(AddsCalling::Show_Ads(), tp::MissingReference);
}

TEST_F(AdsTest, EventListCallersSwallowAFailureInsideTheAds) {
  tp::PlayerPrefs::SetInt("Show_Ads", 1);  // needs the interstitial component, which is absent
  loadScene(R"({"objects": [{"name": "Callers", "components": [
    {"type": "KelvoAds"}, {"type": "AdScene"}, {"type": "AddsCall"}, {"type": "AddsCalling"}]}]})");
  tp::GameObject& o = *tp::GameObject::find("Callers");
  tp::Registry::invoke(*o.findComponent("KelvoAds"), "ShowKelvoAd", {});
  tp::Registry::invoke(*o.findComponent("AdScene"), "ShowAd", {});
  tp::Registry::invoke(*o.findComponent("AddsCall"), "ShowSorbelInit", {});
  tp::Registry::invoke(*o.findComponent("AddsCalling"), "Show_Ads", {});
  // The missing reference can be reported in either wording, so the two counts are added: four
  // callers, one logged failure apiece.
  EXPECT_EQ(log.count("failed: reference to SorbelScript was destroyed") +
                log.count("failed: reference to SorbelScript is not set"),
            4);
  EXPECT_EQ(log.errorCount(), 0);
}

struct PageCase {
  const char* name;
  int amazonAds;
  const char* moreGamesUrl;  // null: the built-in empty default
  const char* ratingPage;
  const char* moreGamesPage;  // null: nothing opened
};

class StorePages : public AdsTest, public ::testing::WithParamInterface<PageCase> {};

TEST_P(StorePages, RatingAndMoreGamesOpenThePageTheStoreModeAsksFor) {
  const PageCase& c = GetParam();
  tp::PlayerPrefs::SetInt("AmazonAds", c.amazonAds);
  // A null URL leaves the key unset, so the built-in default is what gets read.
  if (c.moreGamesUrl) tp::PlayerPrefs::SetString(AddIds::kMoreGamesURLKey, c.moreGamesUrl);

  AddsCalling::Show_Rating();
  // An assertion, because the next line indexes the first call.
  ASSERT_EQ(launcher->calls.size(), 1u);
  EXPECT_EQ(launcher->calls[0].at(1), c.ratingPage);

  // Drops the rating call, so the count below covers More_Games alone.
  launcher->calls.clear();
  AddsCalling::More_Games();
  if (c.moreGamesPage) {
    ASSERT_EQ(launcher->calls.size(), 1u);
    EXPECT_EQ(launcher->calls[0].at(1), c.moreGamesPage);
  } else {
    EXPECT_TRUE(launcher->calls.empty());
  }
}

const char* kAndroidPage = "https://play.google.com/store/apps/details?id=com.trespassgames.trespass";
const char* kAlternativePage = "amzn://apps/android?p=com.trespassgames.trespass";

// The stored URL matters in mode 0 alone. Modes 1 and 2 are given one too, yet both expect
// More_Games to open the same page as the rating.
INSTANTIATE_TEST_SUITE_P(
    Modes, StorePages,
    ::testing::Values(PageCase{"AndroidStoreWithTheDefaultEmptyMoreGamesPage", 0, nullptr, kAndroidPage, nullptr},
                      PageCase{"AndroidStoreWithAMoreGamesPage", 0, "https://example.com/apps", kAndroidPage,
                               "https://example.com/apps"},
                      PageCase{"AlternativeStore", 1, "https://example.com/apps", kAlternativePage, kAlternativePage},
                      PageCase{"AnyOtherModeRatesInTheAndroidStoreButMoreGamesGoesToRating", 2,
                               "https://example.com/apps", kAndroidPage, kAndroidPage}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace adstest
