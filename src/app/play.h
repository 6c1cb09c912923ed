// SPDX-License-Identifier: MIT
#pragma once
#include <string>
#include <vector>

namespace tp::app {

/// `trespass play`: the game in a window.
int playMain(const std::vector<std::string>& args);

}  // namespace tp::app
