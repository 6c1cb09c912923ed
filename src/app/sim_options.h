// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/autoplay/autoplay_mode.h"
#include "flow/level_facts.h"

namespace tp::app {

/// The longest run: a day of sim time.
inline constexpr double kMaxSimSeconds = 86400;
inline constexpr long long kMaxSimFrames = 86400LL * 1000;  // a day at the highest rate

/// What `trespass sim` was asked to do.
struct SimOptions {
  std::string scene = kSplashScene;
  std::optional<int> level;            // stored under "Activity" before the start
  std::optional<std::filesystem::path> dataDir;
  double seconds = 10;                 // run length, unless frames is set
  std::optional<long long> frames;
  double fps = 60;
  std::uint32_t seed = 1;
  std::optional<std::filesystem::path> script;
  std::string log = "stdout";          // stdout, quiet, or a file path
  bool offline = false;                // reachability reports no connection
  bool debugEnemy = false;             // one log line per change of the enemy's state
  bool strict = false;                 // a scene with any content error is refused
  bool help = false;
  std::optional<AutoplayMode> autoplay;  // the bot plays the level for this outcome
  bool lengthGiven = false;              // --seconds or --frames was given
};

/// The longest autoplay run unless --seconds or --frames says otherwise: 15 minutes.
inline constexpr double kAutoplaySeconds = 15 * 60;

/// Parses the arguments after "sim"; on failure returns nothing and sets `error`.
std::optional<SimOptions> parseSimOptions(const std::vector<std::string>& args, std::string& error);

const char* simHelp();

}  // namespace tp::app
