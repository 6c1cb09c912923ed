// SPDX-License-Identifier: MIT
#include "platform/services/ad_outcomes.h"

#include <mutex>
#include <limits>
#include <set>
#include <sstream>

#include "platform/core/log.h"
#include "platform/os/address.h"
#include "platform/store/player_prefs.h"

namespace tp::services {
namespace {

// Works out how the local ad networks behave by laying stored settings over the outcomes set in
// code. currentAdOutcomes() copies the set outcomes under the lock and releases it before the
// overlay helpers run, because badValue() locks the same non-recursive mutex. Each helper leaves
// its field alone when its key is not stored. The settings are read afresh on each call.
struct OutcomeState {
  std::mutex mutex;
  AdOutcomes outcomes;
  std::set<std::string> warned;
};

OutcomeState& state() {
  static OutcomeState s;
  return s;
}

/// Warns once per key and value, as outcomes are read at every load, readiness check and show.
void badValue(std::string_view key, std::string_view value) {
  std::string entry = std::string(key) + "=" + std::string(value);
  {
    std::lock_guard lock(state().mutex);
    // insert() reports false for an entry already there, which is what limits the warning to once.
    if (!state().warned.insert(entry).second) return;
  }
  tp::warning("stored ad setting \"" + std::string(key) + "\" = \"" + tp::os::printable(value) +
              "\" is not one of its values; using the configured one");
}

void overlayBool(std::string_view key, bool& field) {
  if (!PlayerPrefs::HasKey(key)) return;
  // Passed as the default, so getting it back is taken to mean the stored value is not an int; the
  // warning then shows the string instead. A stored 2 is reported as "2".
  constexpr int kNotAnInt = std::numeric_limits<int>::min();
  int value = PlayerPrefs::GetInt(key, kNotAnInt);
  if (value == 0 || value == 1) {
    field = value == 1;
    return;
  }
  badValue(key, value == kNotAnInt ? PlayerPrefs::GetString(key) : std::to_string(value));
}

template <class Enum>
void overlayEnum(std::string_view key, Enum& field, std::initializer_list<Enum> values) {
  if (!PlayerPrefs::HasKey(key)) return;
  // A default no accepted word equals; getting it back makes the warning show the int form, while
  // an empty stored string is still reported as empty.
  std::string text = PlayerPrefs::GetString(key, "\x01");
  for (Enum value : values) {
    if (text == toString(value)) {
      field = value;
      return;
    }
  }
  badValue(key, text == "\x01" ? std::to_string(PlayerPrefs::GetInt(key)) : text);
}

void overlayZones(std::string_view key, std::vector<std::string>& zones) {
  if (!PlayerPrefs::HasKey(key)) return;
  std::vector<std::string> parsed;
  std::istringstream in(PlayerPrefs::GetString(key));
  // "a,,b" gives a and b. Spaces stay part of a name, and an empty value leaves no zones at all,
  // replacing the configured list.
  for (std::string zone; std::getline(in, zone, ',');)
    if (!zone.empty()) parsed.push_back(zone);
  zones = std::move(parsed);
}

}  // namespace

// overlayEnum() matches stored text against these words, so changing one changes what the settings
// accept.
std::string_view toString(InterstitialShow show) {
  switch (show) {
    case InterstitialShow::LeavesApplication: return "leaves";
    case InterstitialShow::FailsToShow: return "fails";
    default: return "closes";
  }
}

std::string_view toString(VideoResult result) {
  switch (result) {
    case VideoResult::Skipped: return "skipped";
    case VideoResult::Failed: return "failed";
    default: return "finished";
  }
}

void setAdOutcomes(const AdOutcomes& outcomes) {
  std::lock_guard lock(state().mutex);
  state().outcomes = outcomes;
  state().warned.clear();  // a new configuration: report bad stored values afresh
}

void resetAdOutcomes() { setAdOutcomes(AdOutcomes{}); }

AdOutcomes currentAdOutcomes() {
  AdOutcomes outcomes;
  {
    std::lock_guard lock(state().mutex);
    outcomes = state().outcomes;
  }
  overlayBool(adkeys::kInterstitialFill, outcomes.interstitialFills);
  overlayEnum(adkeys::kInterstitialShow, outcomes.interstitialShow,
              {InterstitialShow::Closes, InterstitialShow::LeavesApplication, InterstitialShow::FailsToShow});
  overlayBool(adkeys::kBannerFill, outcomes.bannerFills);
  overlayBool(adkeys::kVideoSupported, outcomes.videoSupported);
  overlayBool(adkeys::kVideoReady, outcomes.videoReady);
  overlayEnum(adkeys::kVideoResult, outcomes.videoResult,
              {VideoResult::Finished, VideoResult::Skipped, VideoResult::Failed});
  overlayZones(adkeys::kVideoZones, outcomes.videoZones);
  return outcomes;
}

}  // namespace tp::services

