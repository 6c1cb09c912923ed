// SPDX-License-Identifier: MIT
#pragma once
#include <optional>

namespace tp::app {

/// The shark race as the player watches it: the owner's shark swimming
/// straight for the finish line. The seconds before it touches the line, or
/// nothing while no race runs (no open line, or no rival under way).
std::optional<double> raceSecondsLeft();

}  // namespace tp::app
