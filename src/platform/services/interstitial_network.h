// SPDX-License-Identifier: MIT
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace tp::services {

/// The local interstitial and banner ad network. Nothing goes over the network: loads
/// succeed or fail and shows end as the ad outcomes say (see ad_outcomes.h), and every event
/// is delivered at once, inside the call that causes it, on the caller's thread.
///
/// Before initialize() (and after shutdown()) every call is safe: it logs one line and does
/// nothing, so no event fires; queries answer false. Ads created or loaded before a
/// shutdown are unloaded by it. An exception thrown by an event handler is logged and
/// stops there; the network goes on.
class InterstitialAdNetwork {
 public:
  InterstitialAdNetwork() = delete;
  static void initialize();
  static void shutdown();
  static bool initialized();
  /// Interstitials shown since initialize().
  static int shownCount();
};

/// One full-screen ad for an ad unit. Single use: showing it unloads it; request the next
/// one with a fresh load (or a fresh Interstitial).
class Interstitial : public std::enable_shared_from_this<Interstitial> {
 public:
  /// `adUnitId` is the publisher's account value; it is never logged in the clear.
  static std::shared_ptr<Interstitial> create(std::string adUnitId);

  /// Requests an ad (no targeting): fires onAdLoaded, or onAdFailedToLoad when there is no
  /// fill or no ad unit identifier.
  void load();
  bool isLoaded() const;
  /// Shows a loaded ad: onAdOpening, then onAdClosed (with onAdLeavingApplication between
  /// them when the outcome says the player left), or onAdFailedToShow. Not loaded: logs.
  void show();

  std::function<void()> onAdLoaded;
  std::function<void(const std::string& message)> onAdFailedToLoad;
  std::function<void()> onAdOpening;
  std::function<void()> onAdLeavingApplication;
  std::function<void()> onAdClosed;
  std::function<void(const std::string& message)> onAdFailedToShow;

 private:
  explicit Interstitial(std::string adUnitId) : adUnitId_(std::move(adUnitId)) {}
  std::string adUnitId_;
  long loadedIn_ = 0;  ///< the network's generation (one per initialize) that loaded it; 0 when not loaded
};

enum class AdSize { SmartBanner, Banner };
enum class AdPosition { Top, Bottom };

/// A banner strip for an ad unit. A loaded banner is visible until hidden or destroyed.
class BannerView : public std::enable_shared_from_this<BannerView> {
 public:
  static std::shared_ptr<BannerView> create(std::string adUnitId, AdSize size, AdPosition position);

  /// Requests a banner: fires onAdLoaded (and the banner shows) or onAdFailedToLoad.
  void load();
  void show();
  void hide();
  /// Removes the banner for good; later calls do nothing.
  void destroy();
  bool isLoaded() const;
  bool isVisible() const;
  AdSize size() const { return size_; }
  AdPosition position() const { return position_; }

  std::function<void()> onAdLoaded;
  std::function<void(const std::string& message)> onAdFailedToLoad;

 private:
  BannerView(std::string adUnitId, AdSize size, AdPosition position)
      : adUnitId_(std::move(adUnitId)), size_(size), position_(position) {}
  std::string adUnitId_;
  AdSize size_;
  AdPosition position_;
  long loadedIn_ = 0;
  bool hidden_ = false;
  bool destroyed_ = false;
};

}  // namespace tp::services
