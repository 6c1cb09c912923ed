// SPDX-License-Identifier: MIT
#include "app/autoplay/autoplay_mode.h"

namespace tp::app {

// Converts the bot's goal to and from lower-case text; the match is exact, and other text gives
// nullopt.
std::optional<AutoplayMode> parseAutoplayMode(std::string_view text) {
  if (text == "win") return AutoplayMode::Win;
  if (text == "lose") return AutoplayMode::Lose;
  return std::nullopt;
}

const char* toString(AutoplayMode mode) { return mode == AutoplayMode::Win ? "win" : "lose"; }

}  // namespace tp::app
