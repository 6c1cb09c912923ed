// SPDX-License-Identifier: MIT
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace tp::services {

/// How a shown interstitial ends.
enum class InterstitialShow {
  Closes,             ///< opening, then closed
  LeavesApplication,  ///< opening, leaving the application, then closed
  FailsToShow,        ///< failed to show; the ad stays loaded
};

/// How a shown video ad ends (Finished is the rewarded outcome).
enum class VideoResult { Finished, Skipped, Failed };

/// What the local ad networks do. No network is ever contacted: loads, readiness and show
/// results are whatever these say, so tests and sim runs choose the outcomes.
///
/// Each field can also be set in the stored settings under its own key, which wins over the
/// value set here (so a sim run's data folder can choose outcomes without code):
///
/// | key                          | type   | values                                   |
/// |------------------------------|--------|------------------------------------------|
/// | "tp.ads.interstitial.fill"   | int    | 1 loads succeed, 0 they fail ("no fill") |
/// | "tp.ads.interstitial.show"   | string | "closes", "leaves", "fails"              |
/// | "tp.ads.banner.fill"         | int    | 1 loads succeed, 0 they fail             |
/// | "tp.ads.video.supported"     | int    | 1 supported on this device, 0 not        |
/// | "tp.ads.video.ready"         | int    | 1 known zones are ready, 0 none is       |
/// | "tp.ads.video.result"        | string | "finished", "skipped", "failed"          |
/// | "tp.ads.video.zones"         | string | comma-separated zone names               |
///
/// A stored value outside its list is ignored and the set value used, with one warning per
/// key and value until the next setAdOutcomes().
struct AdOutcomes {
  bool interstitialFills = true;
  InterstitialShow interstitialShow = InterstitialShow::Closes;
  bool bannerFills = true;
  bool videoSupported = true;
  bool videoReady = true;
  VideoResult videoResult = VideoResult::Finished;
  /// Zones the video network knows besides its default zone (the empty name).
  std::vector<std::string> videoZones = {"video", "rewardedVideo"};
};

namespace adkeys {
inline constexpr std::string_view kInterstitialFill = "tp.ads.interstitial.fill";
inline constexpr std::string_view kInterstitialShow = "tp.ads.interstitial.show";
inline constexpr std::string_view kBannerFill = "tp.ads.banner.fill";
inline constexpr std::string_view kVideoSupported = "tp.ads.video.supported";
inline constexpr std::string_view kVideoReady = "tp.ads.video.ready";
inline constexpr std::string_view kVideoResult = "tp.ads.video.result";
inline constexpr std::string_view kVideoZones = "tp.ads.video.zones";
}  // namespace adkeys

/// Sets the outcomes used where the stored settings hold no key of their own. They are read
/// at every load, readiness check and show, so a change applies at once.
void setAdOutcomes(const AdOutcomes& outcomes);
/// Back to the defaults above (every ad loads, is ready and completes).
void resetAdOutcomes();
/// The outcomes in force now: the stored keys over the values set in code.
AdOutcomes currentAdOutcomes();

std::string_view toString(InterstitialShow show);
std::string_view toString(VideoResult result);

}  // namespace tp::services
