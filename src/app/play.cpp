// SPDX-License-Identifier: MIT
#include "app/play.h"

#include <cstdio>

#include "app/sim_runner.h"

namespace tp::app {

int playMain(const std::vector<std::string>& args) {
  // Until the window exists, play shows the main menu headless.
  std::vector<std::string> simArgs{"--scene", "MainMenu", "--seconds", "3"};
  simArgs.insert(simArgs.end(), args.begin(), args.end());
  std::puts("trespass: no window yet; running the main menu headless (see trespass sim --help)");
  return simMain(simArgs);
}

}  // namespace tp::app
