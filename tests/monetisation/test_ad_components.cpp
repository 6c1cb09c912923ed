// SPDX-License-Identifier: MIT
#include "ads_fixture.h"
#include "monetisation/add_ids.h"
#include "monetisation/kelvo_ads_helper.h"
#include "platform/os/screen.h"
#include "platform/reflect/scene_manager.h"
#include "platform/services/interstitial_network.h"

namespace adstest {
namespace {

// --- The ad bootstrap ---

struct BannerCase {
  bool smart, top;
  // The value expected under the "banner" key: 0 with both switches off, 1 for smart, 2 for top
  // alone.
  int banner;
};

class BootstrapBanner : public AdsTest, public ::testing::WithParamInterface<BannerCase> {};

TEST_P(BootstrapBanner, StoresTheBannerModeFromItsTwoSwitches) {
  const BannerCase& c = GetParam();
  loadScene(R"({"objects": [{"name": "Ads", "components": [{"type": "SorbelScript"},
    {"type": "Adds", "SmartBanner": )" + std::string(c.smart ? "true" : "false") + R"(, "TopBanner": )" +
            (c.top ? "true" : "false") + "}]}]}");
  EXPECT_EQ(flag("banner"), c.banner);
}

// The last case has both switches on and expects 1, so smart takes precedence over top.
INSTANTIATE_TEST_SUITE_P(Switches, BootstrapBanner,
                         ::testing::Values(BannerCase{false, false, 0}, BannerCase{true, false, 1},
                                           BannerCase{false, true, 2}, BannerCase{true, true, 1}));

TEST_F(AdsTest, EachAppStartResetsTheRunsFlagsButKeepsTheVideoMarker) {
  // All three start at 1 so that a reset can be told from a value that was never set. Only "POP"
  // should still be 1 afterwards.
  tp::PlayerPrefs::SetInt("Show_Ads", 1);
  tp::PlayerPrefs::SetInt("AmazonAds", 1);
  tp::PlayerPrefs::SetInt("POP", 1);
  // Turned off first, so finding it on later shows that the bootstrap did it.
  tp::os::setKeepScreenAwake(false);
  loadScene(R"({"objects": [{"name": "Ads", "components": [{"type": "SorbelScript"}, {"type": "Adds"}]}]})");
  EXPECT_EQ(flag("Show_Ads"), 0);
  EXPECT_EQ(flag("AmazonAds"), 0);
  EXPECT_EQ(flag("POP"), 1);
  EXPECT_TRUE(tp::os::keepScreenAwake());
  tp::GameObject& ads = *tp::GameObject::find("Ads");
  // The object has left the loaded scene for the persistent one, which is what lets it outlast
  // scene changes.
  EXPECT_EQ(&ads.scene(), &engine.persistentScene());
  // Requested twice at start (the component's own and the bootstrap's): one is kept.
  EXPECT_EQ(log.count("SorbelScript- OnAdLoaded() was fired "), 2);
  ASSERT_TRUE(SorbelScript::interstitial);
  EXPECT_TRUE(SorbelScript::interstitial->isLoaded());
}

TEST_F(AdsTest, TheBootstrapWithoutTheInterstitialComponentLogsAndGoesOn) {
  loadScene(R"({"objects": [{"name": "Ads", "components": [{"type": "Adds"}]}]})");
  EXPECT_TRUE(log.contains("interstitial request failed"));
  // The failed request is logged below error level, and the check after it shows that the rest of
  // the start still ran.
  EXPECT_EQ(log.errorCount(), 0);
  EXPECT_TRUE(tp::os::keepScreenAwake());
}

// --- The interstitial component ---

TEST_F(AdsTest, TheInterstitialComponentRequestsAnAdAndClearsTheBannerMarkerBeforeItsFirstFrame) {
  // A value other than 0, so that the clearing is visible.
  tp::PlayerPrefs::SetInt("PAK", 5);
  loadSorbel();
  EXPECT_EQ(flag("PAK"), 0);
  ASSERT_TRUE(SorbelScript::interstitial);
  EXPECT_TRUE(SorbelScript::interstitial->isLoaded());
  EXPECT_TRUE(log.contains("SorbelScript- OnAdLoaded() was fired "));
}

TEST_F(AdsTest, ASecondInterstitialComponentRemovesItsObjectAndTheFirstStays) {
  loadSorbel();
  tp::Ref<SorbelScript> first = SorbelScript::instance;
  tp::SceneLoader::instantiate(tp::Json::parse(R"({"name": "Again", "components": [{"type": "SorbelScript"}]})"),
                               nullptr, "test");
  // No frame is stepped in between: the duplicate is already gone when instantiate returns.
  EXPECT_EQ(tp::GameObject::find("Again"), nullptr);
  EXPECT_EQ(SorbelScript::instance.get(), first.get());
}

TEST_F(AdsTest, TheInterstitialComponentSurvivesSceneLoads) {
  loadSorbel();
  // Puts an empty scene in place of the loaded one; the component remains only because it no
  // longer belongs to the scene being replaced.
  engine.replaceActiveScene(std::make_unique<tp::Scene>("Next"));
  EXPECT_TRUE(SorbelScript::instance);
}

TEST_F(AdsTest, ShowingAnInterstitialRequestsTheNextAndEveryEventIsLogged) {
  tp::services::AdOutcomes outcomes;
  // This outcome makes a single show report opening, leaving and closing, so one call covers all
  // three log lines.
  outcomes.interstitialShow = tp::services::InterstitialShow::LeavesApplication;
  tp::services::setAdOutcomes(outcomes);
  loadSorbel();
  // Keeps hold of the ad about to be shown, so that its replacement can be told apart from it.
  auto shown = SorbelScript::interstitial;
  SorbelScript::instance->showInterstitial();
  EXPECT_EQ(interstitials(), 1);
  EXPECT_NE(SorbelScript::interstitial, shown);
  EXPECT_TRUE(SorbelScript::interstitial->isLoaded());
  for (const char* line : {"SorbelScript- OnAdOpening() was fired ", "SorbelScript- OnAdLeavingApplication() was fired ",
                           "SorbelScript- OnCloseAd() was fired "})
    EXPECT_TRUE(log.contains(line)) << line;
}

TEST_F(AdsTest, AFailedLoadIsNotRetriedAndLogged) {
  tp::services::AdOutcomes outcomes;
  // Must be set before the component loads, since its first request goes out during that load.
  outcomes.interstitialFills = false;
  tp::services::setAdOutcomes(outcomes);
  loadSorbel();
  EXPECT_EQ(log.count("SorbelScript- OnAdFailedToLoad() was fired "), 1);
  // Ads can be filled again from here, so a retry would succeed; the failure count staying at 1
  // and both show counters at 0 are checked against that.
  tp::services::resetAdOutcomes();
  SorbelScript::instance->showInterstitial();  // "POP" is 0: nothing
  // Adding the two counters rules out both kinds of ad in one check.
  EXPECT_EQ(interstitials() + videos(), 0);
  EXPECT_EQ(log.count("SorbelScript- OnAdFailedToLoad() was fired "), 1);
}

TEST_F(AdsTest, ANewBannerReplacesTheOldOneOnScreen) {
  // Static call, so no scene or component is needed.
  SorbelScript::InitBannerBottomCenter();
  // A copy of the old view, kept so its visibility can still be asked after the static has moved
  // on to the new one.
  auto first = SorbelScript::bannerView;
  ASSERT_TRUE(first && first->isVisible());
  EXPECT_EQ(first->position(), tp::services::AdPosition::Bottom);
  EXPECT_EQ(first->size(), tp::services::AdSize::SmartBanner);
  SorbelScript::InitBannerBottomCenter();
  EXPECT_FALSE(first->isVisible());
  EXPECT_TRUE(SorbelScript::bannerView->isVisible());
}

// --- The video-ad component ---

struct ResultCase {
  tp::services::VideoResult result;
  // The name of the one callback that should run ahead of "continue".
  const char* ran;
  const char* line;
};

class VideoResults : public AdsTest, public ::testing::WithParamInterface<ResultCase> {};

TEST_P(VideoResults, RunTheMatchingCallbackThenContinue) {
  tp::services::AdOutcomes outcomes;
  outcomes.videoResult = GetParam().result;
  tp::services::setAdOutcomes(outcomes);
  std::vector<std::string> ran;
  // Builds a callback that records its own name. `what` is captured by value because it is a
  // parameter of the outer lambda and is gone by the time the callback runs; `ran` outlives the
  // call, so a reference will do.
  auto note = [&ran](const char* what) { return [&ran, what] { ran.push_back(what); }; };
  KelvoAdsHelper::ShowAd("video", note("finished"), note("skipped"), note("failed"), note("continue"));
  // Comparing the whole list checks the order and also that the two other callbacks stayed silent.
  // No frame is stepped, so the result arrives within ShowAd.
  EXPECT_EQ(ran, (std::vector<std::string>{GetParam().ran, "continue"}));
  EXPECT_TRUE(log.contains(GetParam().line));
  // Both flags are set for skipped and failed videos too, not just for finished ones.
  EXPECT_EQ(flag("POP"), 1);
  EXPECT_EQ(flag("Show_Ads"), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Results, VideoResults,
    ::testing::Values(ResultCase{tp::services::VideoResult::Finished, "finished", "The ad was successfully shown."},
                      ResultCase{tp::services::VideoResult::Skipped, "skipped", "The ad was skipped before reaching the end."},
                      ResultCase{tp::services::VideoResult::Failed, "failed", "The ad failed to be shown."}));

TEST_F(AdsTest, MissingCallbacksAreSkippedAndACallbackMayAskForTheNextAd) {
  int finished = 0;
  KelvoAdsHelper::ShowAd("video", [&] {
    // The condition stops the callback from asking for ads without end. The inner call passes no
    // callbacks, so its result finds none to run and the counter stays at 1 while two videos are
    // shown.
    if (++finished == 1) KelvoAdsHelper::ShowAd("video");  // replaces the stored callbacks mid-result
  });
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(videos(), 2);
}

TEST_F(AdsTest, AZoneThatIsNotReadyShowsNothingAndChangesNoFlag) {
  KelvoAdsHelper::ShowAd("nowhere");
  // Given no zone name, the helper uses the default zone, which is ready at this point. Of the
  // three calls in this test, this one alone shows a video.
  KelvoAdsHelper::ShowAd("");
  tp::services::AdOutcomes outcomes;
  // From here the default zone is refused as well, and the refusal names it "default".
  outcomes.videoReady = false;
  tp::services::setAdOutcomes(outcomes);
  KelvoAdsHelper::ShowAd("");
  EXPECT_TRUE(log.contains("Unable to show ad. The ad placement zone nowhere is not ready."));
  EXPECT_TRUE(log.contains("Unable to show ad. The ad placement zone default is not ready."));
  EXPECT_EQ(videos(), 1);  // the default zone was ready before the outcomes changed
  EXPECT_EQ(log.count("Showing ad now..."), 1);
}

class VideoStart : public AdsTest {
 protected:
  // The base constructor has already started the network. It is stopped here so the helper meets
  // one that is not yet running.
  VideoStart() { tp::services::VideoAdNetwork::shutdown(); }
  void startHelper(bool testMode) {
    loadScene(R"({"objects": [{"name": "Video", "components": [{"type": "KelvoAdsHelper", "enableTestMode": )" +
              std::string(testMode ? "true" : "false") + "}]}]}");
  }
};

TEST_F(VideoStart, StartsTheNetworkWithTheStoredGameIdWithoutLoggingIt) {
  // Stored before the scene loads, because the helper looks for it as it starts.
  tp::PlayerPrefs::SetString(AddIds::kKelvoAdIdKey, "5550123");
  startHelper(true);
  // startHelper has run one frame already; the extra one gives the helper time to report that the
  // start has finished.
  engine.step(kFrame);
  EXPECT_TRUE(tp::services::VideoAdNetwork::isInitialized());
  // The switch is on, yet test mode takes effect only in a debug build, so the expectation follows
  // the build.
  EXPECT_EQ(tp::services::VideoAdNetwork::testMode(), KelvoAdsHelper::debugBuild());
  EXPECT_TRUE(log.contains("Running precheck for Kelvo Ads initialization..."));
  EXPECT_TRUE(log.contains(KelvoAdsHelper::debugBuild() ? "with test mode enabled..." : "with test mode disabled..."));
  // A frame is about 0.017 seconds, which rounds to 0.0 at one decimal.
  EXPECT_TRUE(log.contains("Kelvo Ads was initialized in 0.0 seconds."));
  // Goes through every captured line, so the id turning up in any message fails the test.
  for (auto& line : log.sink().lines) EXPECT_EQ(line.text.find("5550123"), std::string::npos) << line.text;
}

TEST_F(VideoStart, StopsAtTheFirstFailedPrecheck) {
  tp::services::AdOutcomes outcomes;
  // Everything else is left available, so the unsupported platform alone ends the start.
  outcomes.videoSupported = false;
  tp::services::setAdOutcomes(outcomes);
  startHelper(false);
  EXPECT_TRUE(log.contains("Kelvo Ads is not supported on the current runtime platform."));
  EXPECT_FALSE(tp::services::VideoAdNetwork::isInitialized());
}

TEST_F(VideoStart, AnEmptyGameIdIsAnErrorAndNothingStarts) {
  tp::PlayerPrefs::SetString(AddIds::kKelvoAdIdKey, "");
  startHelper(false);
  EXPECT_TRUE(log.contains("The game ID value is not set."));
  EXPECT_FALSE(tp::services::VideoAdNetwork::isInitialized());
}

TEST_F(VideoStart, AnAlreadyRunningNetworkIsLeftAlone) {
  // Started again under another id, so the helper finds a network that is up before its own first
  // frame.
  tp::services::VideoAdNetwork::initialize("other", false);
  startHelper(false);
  EXPECT_TRUE(log.contains("Kelvo Ads is already initialized."));
}

// --- Activation-triggered ads ---

struct NativeCase {
  const char* name;
  // `adspur` suppresses ads when 1; `pop` goes into the flag that showing a video sets.
  int adspur, pop;
  int videosShown;
};

class NativeAds : public AdsTest, public ::testing::WithParamInterface<NativeCase> {};

TEST_P(NativeAds, AskForAnAdOnActivationOnlyAfterAVideoAndWithoutSuppression) {
  tp::PlayerPrefs::SetInt("adspur", GetParam().adspur);
  tp::PlayerPrefs::SetInt("POP", GetParam().pop);
  // The panel is loaded inactive, so loading alone asks for nothing and the activation below is
  // the only trigger.
  loadScene(R"({"objects": [{"name": "Panel", "active": false, "components": [{"type": "NativeAdsController"}]}]})");
  engine.activeScene().findByPath("Panel")->setActive(true);
  EXPECT_EQ(videos(), GetParam().videosShown);
}

// In the last case both flags are 1 and no video is shown, so suppression beats the marker. The
// lambda ends each test's name with its case name.
INSTANTIATE_TEST_SUITE_P(Flags, NativeAds,
                         ::testing::Values(NativeCase{"AfterAVideo", 0, 1, 1}, NativeCase{"NeverAVideo", 0, 0, 0},
                                           NativeCase{"Suppressed", 1, 1, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- The offline panel ---

TEST_F(AdsTest, TheOfflinePanelFollowsReachabilityFrameByFrameAndOffersToQuit) {
  // Set before loading, because loadScene runs a frame in which the checker already acts.
  tp::os::Reachability::setOverride(tp::os::NetworkReachability::ViaWifi);
  // The checker sits on the parent, not on the panel it controls, so it goes on running while the
  // panel is hidden.
  loadScene(R"({"objects": [{"id": "checker", "name": "Checker",
    "components": [{"type": "InternetChecker", "internetCheckerPanel": "panel"}],
    "children": [{"id": "panel", "name": "Offline", "active": false}]}]})");
  tp::GameObject& panel = *engine.activeScene().findByPath("Checker/Offline");
  EXPECT_FALSE(panel.activeSelf());
  tp::os::Reachability::setOverride(tp::os::NetworkReachability::NotReachable);
  engine.step(kFrame);
  EXPECT_TRUE(panel.activeSelf());
  // A carrier connection counts as online just as Wi-Fi does.
  tp::os::Reachability::setOverride(tp::os::NetworkReachability::ViaCarrier);
  engine.step(kFrame);
  EXPECT_FALSE(panel.activeSelf());

  // Calls the operation by name through the registry, the way scene events refer to theirs. It
  // only records a request to quit, so the test process carries on and the fixture clears the
  // request afterwards.
  tp::Registry::invoke(*engine.activeScene().findByPath("Checker")->findComponent("InternetChecker"), "ExitGame", {});
  EXPECT_TRUE(tp::os::quitRequested());
}

}  // namespace
}  // namespace adstest
