// SPDX-License-Identifier: MIT
#pragma once
#include <string>
#include <vector>

#include "app/sim_options.h"

namespace tp::app {

/// Exit statuses of `trespass sim`.
enum SimExit { kSimCompleted = 0, kSimBadOption = 2, kSimBadScene = 3, kSimBadScript = 4, kSimFailedExpectation = 5 };

/// Runs the game headless as the options say; returns the exit status.
int runSim(const SimOptions& options);
/// Parses the arguments after "sim" and runs; prints help or errors.
int simMain(const std::vector<std::string>& args);

}  // namespace tp::app
