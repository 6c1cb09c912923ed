// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/services/ad_outcomes.h"
#include "platform/services/interstitial_network.h"
#include "platform/services/redact.h"
#include "platform/services/video_ad_network.h"
#include "platform/store/player_prefs.h"

namespace tp::services {
namespace {

// Exercises the simulated interstitial, banner and video networks without showing a real advert.
// What an ad does comes from the configured outcomes, which stored player settings override, and
// its events reach the test through callbacks during the call itself. The networks, outcomes and
// settings are static state shared by all the tests, so the fixture sets them up and takes them
// down around each one. The networks must be initialised before an ad can load or show.
const std::string kUnitId = "unit-0000-secret-1111";
// Like the unit above it contains the word "secret", which the log test searches for to find a
// leaked identifier.
const std::string kGameId = "game-2222-secret-3333";

/// Fresh settings and outcomes, both networks up.
class AdNetworkTest : public ::testing::Test {
 protected:
  // The settings are replaced before the networks start, because starting the video network
  // depends on a stored setting and must not see values left by another test.
  AdNetworkTest() {
    PlayerPrefs::useInMemory();
    resetAdOutcomes();
    InterstitialAdNetwork::initialize();
    VideoAdNetwork::initialize(kGameId, false);
  }
  // Both networks go down before the outcomes and settings are reset, so nothing here passes into
  // the next test.
  ~AdNetworkTest() override {
    InterstitialAdNetwork::shutdown();
    VideoAdNetwork::shutdown();
    resetAdOutcomes();
    PlayerPrefs::useInMemory();
  }

  /// An interstitial whose events append their names to `events`.
  std::shared_ptr<Interstitial> recordedInterstitial(const std::string& unitId = kUnitId) {
    // The callbacks keep a pointer to the fixture. The tests hold their ads in local variables,
    // which are gone before the fixture is destroyed.
    auto ad = Interstitial::create(unitId);
    ad->onAdLoaded = [this] { events.push_back("loaded"); };
    ad->onAdFailedToLoad = [this](const std::string& m) { events.push_back("failedToLoad:" + m); };
    ad->onAdOpening = [this] { events.push_back("opening"); };
    ad->onAdLeavingApplication = [this] { events.push_back("leaving"); };
    ad->onAdClosed = [this] { events.push_back("closed"); };
    ad->onAdFailedToShow = [this](const std::string&) { events.push_back("failedToShow"); };
    return ad;
  }

  // The order of the entries matters: tests compare the whole list, so a missing, extra or swapped
  // event fails.
  std::vector<std::string> events;
};

using Events = std::vector<std::string>;

TEST_F(AdNetworkTest, InterstitialOutcomesFollowTheConfiguration) {
  // `loadedAfter` and `shown` describe the state after one load() and one show() under the given
  // outcomes.
  struct Case {
    const char* behaviour;
    AdOutcomes outcomes;
    Events expected;
    bool loadedAfter;
    int shown;
  };
  AdOutcomes noFill, leaves, failsToShow;
  noFill.interstitialFills = false;
  leaves.interstitialShow = InterstitialShow::LeavesApplication;
  failsToShow.interstitialShow = InterstitialShow::FailsToShow;
  const std::vector<Case> cases = {
      {"default: loads, opens and closes", AdOutcomes{}, {"loaded", "opening", "closed"}, false, 1},
      {"no fill: nothing to show", noFill, {"failedToLoad:no fill"}, false, 0},
      {"player leaves the app from the ad", leaves, {"loaded", "opening", "leaving", "closed"}, false, 1},
      {"show fails: the ad stays loaded", failsToShow, {"loaded", "failedToShow"}, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.behaviour);
    // Restarting the network sets its shown count back to 0, so each row can expect its own count
    // and not a running total.
    InterstitialAdNetwork::shutdown();
    InterstitialAdNetwork::initialize();
    setAdOutcomes(c.outcomes);
    events.clear();
    auto ad = recordedInterstitial();
    ad->load();
    EXPECT_EQ(ad->isLoaded(), c.outcomes.interstitialFills);
    // Called even when the load failed. The no-fill row then expects no further event, not even a
    // failed show.
    ad->show();
    EXPECT_EQ(events, c.expected);
    EXPECT_EQ(ad->isLoaded(), c.loadedAfter);
    EXPECT_EQ(InterstitialAdNetwork::shownCount(), c.shown);
  }
}

TEST_F(AdNetworkTest, AShownInterstitialMustBeLoadedAgainBeforeTheNextShow) {
  auto ad = recordedInterstitial();
  // A show uses up the loaded ad. Three calls to show() with two loads therefore give two shown
  // ads and two full rounds of events.
  ad->load();
  ad->show();
  ad->show();  // not loaded any more: ignored
  ad->load();
  ad->show();
  EXPECT_EQ(events, (Events{"loaded", "opening", "closed", "loaded", "opening", "closed"}));
  EXPECT_EQ(InterstitialAdNetwork::shownCount(), 2);
}

TEST_F(AdNetworkTest, AnInterstitialWithoutAdUnitFailsToLoad) {
  auto ad = recordedInterstitial("");
  ad->load();
  // The missing unit is reported through the same event as a missing fill, so a caller needs just
  // one failure path.
  EXPECT_EQ(events, (Events{"failedToLoad:no ad unit identifier"}));
  EXPECT_FALSE(ad->isLoaded());
}

TEST_F(AdNetworkTest, StoredSettingsWinOverTheConfiguration) {
  AdOutcomes outcomes;
  // The configuration says the opposite of what is stored below, so each check can pass only if
  // the stored value wins.
  outcomes.interstitialFills = true;
  outcomes.videoResult = VideoResult::Finished;
  setAdOutcomes(outcomes);
  PlayerPrefs::SetInt(adkeys::kInterstitialFill, 0);
  PlayerPrefs::SetString(adkeys::kVideoResult, "skipped");
  PlayerPrefs::SetString(adkeys::kInterstitialShow, "leaves");
  AdOutcomes now = currentAdOutcomes();
  EXPECT_FALSE(now.interstitialFills);
  EXPECT_EQ(now.videoResult, VideoResult::Skipped);
  EXPECT_EQ(now.interstitialShow, InterstitialShow::LeavesApplication);

  // Loading an ad goes by the same merged outcomes, so the stored 0 makes it fail although the
  // configuration would fill it.
  auto ad = recordedInterstitial();
  ad->load();
  EXPECT_EQ(events, (Events{"failedToLoad:no fill"}));
}

TEST_F(AdNetworkTest, StoredValuesOutsideTheirListAreIgnoredWithOneWarning) {
  // The setting is on or off, so 7 is outside its values, as are the two texts below. Each is
  // skipped and the value beneath it, here the default, stays in force.
  PlayerPrefs::SetInt(adkeys::kVideoReady, 7);
  PlayerPrefs::SetString(adkeys::kBannerFill, "yes");
  PlayerPrefs::SetString(adkeys::kVideoResult, "exploded");
  ScopedLogCapture log;
  AdOutcomes now = currentAdOutcomes();
  currentAdOutcomes();  // the same bad values are not reported again
  EXPECT_TRUE(now.videoReady);
  EXPECT_TRUE(now.bannerFills);
  EXPECT_EQ(now.videoResult, VideoResult::Finished);
  // Three bad values give three warnings. The second read would make it six if every read reported
  // them.
  EXPECT_EQ(log.sink().lines.size(), 3u);
  EXPECT_TRUE(log.contains("tp.ads.video.ready"));
  EXPECT_TRUE(log.contains("exploded"));
}

TEST_F(AdNetworkTest, VideoResultsFollowTheStoredSetting) {
  const std::vector<std::pair<std::string, VideoResult>> cases = {
      {"finished", VideoResult::Finished}, {"skipped", VideoResult::Skipped}, {"failed", VideoResult::Failed}};
  int shown = 0;
  for (const auto& [stored, expected] : cases) {
    SCOPED_TRACE(stored);
    PlayerPrefs::SetString(adkeys::kVideoResult, stored);
    // Checked again in each round: a video that was shown must be ready for the next show without
    // any loading step.
    ASSERT_TRUE(VideoAdNetwork::isReady("video"));
    std::vector<VideoResult> results;
    VideoAdNetwork::show("video", [&](VideoResult r) { results.push_back(r); });
    // Comparing the whole list checks two things: the callback has run by the time show() returns,
    // and it ran exactly once.
    EXPECT_EQ(results, std::vector<VideoResult>{expected});
    // Skipped and failed videos count as shown too, so the count goes up by one in every round.
    EXPECT_EQ(VideoAdNetwork::shownCount(), ++shown);
    EXPECT_EQ(VideoAdNetwork::lastShownZone(), "video");
  }
}

TEST_F(AdNetworkTest, VideoReadinessFollowsTheSettingsAndTheKnownZones) {
  EXPECT_TRUE(VideoAdNetwork::isReady(""));  // the default zone
  EXPECT_TRUE(VideoAdNetwork::isReady("video"));
  EXPECT_FALSE(VideoAdNetwork::isReady("noSuchZone"));

  // The stored list replaces the default zones instead of adding to them, so "video" is no longer
  // known.
  PlayerPrefs::SetString(adkeys::kVideoZones, "bonus,extra");
  EXPECT_FALSE(VideoAdNetwork::isReady("video"));
  EXPECT_TRUE(VideoAdNetwork::isReady("extra"));
  // Removing the key brings the default zones back. Without this the next checks would be false
  // because of the zone and not because of the readiness setting.
  PlayerPrefs::DeleteKey(adkeys::kVideoZones);

  PlayerPrefs::SetInt(adkeys::kVideoReady, 0);
  EXPECT_FALSE(VideoAdNetwork::isReady("video"));
  EXPECT_FALSE(VideoAdNetwork::isReady(""));
}

TEST_F(AdNetworkTest, ShowingAVideoThatIsNotReadyReportsFailedAndCountsNothing) {
  PlayerPrefs::SetInt(adkeys::kVideoReady, 0);
  std::vector<VideoResult> results;
  ScopedLogCapture log;
  VideoAdNetwork::show("video", [&](VideoResult r) { results.push_back(r); });
  // The callback runs even though nothing was shown, so a caller waiting for a result always gets
  // one.
  EXPECT_EQ(results, std::vector<VideoResult>{VideoResult::Failed});
  EXPECT_EQ(VideoAdNetwork::shownCount(), 0);
  EXPECT_TRUE(log.contains("not ready"));
}

TEST_F(AdNetworkTest, AnUnsupportedVideoNetworkDoesNotInitialise) {
  // The fixture has already started the network, and starting it again would be ignored.
  VideoAdNetwork::shutdown();
  PlayerPrefs::SetInt(adkeys::kVideoSupported, 0);
  EXPECT_FALSE(VideoAdNetwork::isSupported());
  VideoAdNetwork::initialize(kGameId, false);
  EXPECT_FALSE(VideoAdNetwork::isInitialized());
  EXPECT_FALSE(VideoAdNetwork::isReady("video"));
}

TEST_F(AdNetworkTest, TheVideoNetworkNeedsAGameIdentifierAndStartsOnce) {
  VideoAdNetwork::shutdown();
  ScopedLogCapture log;
  VideoAdNetwork::initialize("", false);
  EXPECT_FALSE(VideoAdNetwork::isInitialized());
  EXPECT_EQ(log.errorCount(), 1);
  // The failed attempt with an empty identifier does not block a later proper one.
  VideoAdNetwork::initialize(kGameId, true);
  VideoAdNetwork::initialize(kGameId, false);  // already up: ignored
  EXPECT_TRUE(VideoAdNetwork::isInitialized());
  // The first call asked for test mode and the second did not. The value staying true shows that
  // the second call changed nothing.
  EXPECT_TRUE(VideoAdNetwork::testMode());
  EXPECT_TRUE(log.contains("already initialised"));
}

TEST_F(AdNetworkTest, EveryCallBeforeInitialisationIsSafeAndDoesNothing) {
  // The fixture started both networks, so they are shut down here to get the state before
  // initialisation.
  InterstitialAdNetwork::shutdown();
  VideoAdNetwork::shutdown();
  ScopedLogCapture log;

  auto ad = recordedInterstitial();
  ad->load();
  ad->show();
  EXPECT_FALSE(ad->isLoaded());
  auto banner = BannerView::create(kUnitId, AdSize::SmartBanner, AdPosition::Bottom);
  banner->onAdLoaded = [this] { events.push_back("bannerLoaded"); };
  banner->load();
  banner->show();
  banner->hide();
  EXPECT_FALSE(banner->isVisible());
  EXPECT_TRUE(events.empty());
  // One line for each of five calls: load and show on the interstitial, and load, show and hide on
  // the banner. Creating an ad and asking about its state add none.
  EXPECT_EQ(log.count("not initialised"), 5);

  EXPECT_FALSE(VideoAdNetwork::isReady("video"));
  std::vector<VideoResult> results;
  VideoAdNetwork::show("video", [&](VideoResult r) { results.push_back(r); });
  EXPECT_EQ(results, std::vector<VideoResult>{VideoResult::Failed});
  // Calling too early is logged below error level, and the video callback still gets its Failed
  // result.
  EXPECT_EQ(log.errorCount(), 0);
}

TEST_F(AdNetworkTest, ShutdownUnloadsWhatWasLoaded) {
  auto ad = recordedInterstitial();
  ad->load();
  auto banner = BannerView::create(kUnitId, AdSize::SmartBanner, AdPosition::Bottom);
  banner->load();
  InterstitialAdNetwork::shutdown();
  // The network is started again before checking. While it is down the ads would report false
  // anyway, and the test could not tell whether they had really been unloaded.
  InterstitialAdNetwork::initialize();
  EXPECT_FALSE(ad->isLoaded());
  EXPECT_FALSE(banner->isVisible());
}

TEST_F(AdNetworkTest, BannersShowWhenLoadedAndFollowShowHideAndDestroy) {
  auto banner = BannerView::create(kUnitId, AdSize::SmartBanner, AdPosition::Bottom);
  EXPECT_FALSE(banner->isVisible());
  banner->load();
  // Loading alone makes a banner visible, while an interstitial waits for show().
  EXPECT_TRUE(banner->isVisible());
  banner->hide();
  EXPECT_FALSE(banner->isVisible());
  banner->show();
  EXPECT_TRUE(banner->isVisible());
  // Destroying is final: neither load() nor show() brings the banner back. Its position can still
  // be read afterwards.
  banner->destroy();
  banner->load();
  banner->show();
  EXPECT_FALSE(banner->isLoaded());
  EXPECT_FALSE(banner->isVisible());
  EXPECT_EQ(banner->position(), AdPosition::Bottom);
}

TEST_F(AdNetworkTest, ABannerWithoutFillStaysHidden) {
  PlayerPrefs::SetInt(adkeys::kBannerFill, 0);
  auto banner = BannerView::create(kUnitId, AdSize::SmartBanner, AdPosition::Top);
  std::string failure;
  banner->onAdFailedToLoad = [&](const std::string& m) { failure = m; };
  banner->load();
  // Asking to show a banner whose load failed must not make it visible.
  banner->show();
  EXPECT_EQ(failure, "no fill");
  EXPECT_FALSE(banner->isVisible());
}

TEST_F(AdNetworkTest, AThrowingHandlerIsLoggedAndTheShowGoesOn) {
  auto ad = recordedInterstitial();
  // This replaces the recording handler, so "opening" is missing from the expected events.
  // "closed" must still arrive after the exception.
  ad->onAdOpening = [] { throw std::runtime_error("missing reference"); };
  ad->load();
  ScopedLogCapture log;
  ad->show();
  EXPECT_EQ(events, (Events{"loaded", "closed"}));
  EXPECT_EQ(log.errorCount(), 1);
  EXPECT_TRUE(log.contains("missing reference"));

  VideoAdNetwork::show("video", [](VideoResult) { throw std::runtime_error("bad callback"); });
  // The video callback is guarded in the same way, which adds a second error to the one already
  // captured.
  EXPECT_EQ(log.errorCount(), 2);
}

TEST_F(AdNetworkTest, AHandlerMayDropTheLastReferenceToItsAd) {
  auto ad = recordedInterstitial();
  ad->load();
  // The handler below resets the last shared pointer while show() is still running on the object,
  // so the call has to be made through a plain pointer.
  Interstitial* raw = ad.get();
  ad->onAdOpening = [&] { ad.reset(); };  // e.g. the next request replaces the stored ad
  raw->show();
  EXPECT_EQ(ad, nullptr);
  // "closed" arriving after the reset shows that the ad stays alive until its show has ended.
  // Without a reference held during the call, that event would come from a destroyed object.
  EXPECT_EQ(events, (Events{"loaded", "closed"}));
}

TEST_F(AdNetworkTest, AccountIdentifiersNeverReachTheLog) {
  // The networks are restarted under the log capture, so the lines written during initialisation
  // are searched as well.
  InterstitialAdNetwork::shutdown();
  VideoAdNetwork::shutdown();
  ScopedLogCapture log;
  InterstitialAdNetwork::initialize();
  VideoAdNetwork::initialize(kGameId, true);
  auto ad = recordedInterstitial();
  ad->show();  // not loaded: the warning names the unit only by its hash
  ad->load();
  ad->show();
  // An empty callback is allowed, for callers who do not need the result.
  VideoAdNetwork::show("video", {});
  // With an empty log the search for "secret" would pass without proving anything.
  ASSERT_FALSE(log.sink().lines.empty());
  EXPECT_FALSE(log.contains("secret"));
  EXPECT_TRUE(log.contains(redactIdentifier(kUnitId)));
}

TEST(RedactIdentifier, TellsValuesApartWithoutShowingThem) {
  EXPECT_EQ(redactIdentifier(""), "[no id]");
  // The same identifier gives the same text each time, so log lines about one ad unit can be
  // matched without revealing it.
  EXPECT_EQ(redactIdentifier("abc-123"), redactIdentifier("abc-123"));
  EXPECT_NE(redactIdentifier("abc-123"), redactIdentifier("abc-124"));
  EXPECT_EQ(redactIdentifier("abc-123").find("abc"), std::string::npos);
}

}  // namespace
}  // namespace tp::services
