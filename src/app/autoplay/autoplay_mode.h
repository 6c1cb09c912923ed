// SPDX-License-Identifier: MIT
#pragma once
#include <optional>
#include <string_view>

namespace tp::app {

/// What the autoplay bot plays for: the win panel, or the lose panel.
enum class AutoplayMode { Win, Lose };

std::optional<AutoplayMode> parseAutoplayMode(std::string_view text);
const char* toString(AutoplayMode mode);

}  // namespace tp::app
