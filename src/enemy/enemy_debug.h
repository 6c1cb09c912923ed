// SPDX-License-Identifier: MIT
#pragma once
#include <string_view>

/// The enemy's state log of `trespass sim --debug-enemy`: one line per change
/// of state, "enemy: frame <n>: <old> -> <new> (<why>)".
namespace enemy_debug {

void setStateLog(bool on);
bool stateLog();
void logStateChange(std::string_view from, std::string_view to, std::string_view why);

}  // namespace enemy_debug
