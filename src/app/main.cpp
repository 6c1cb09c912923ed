// SPDX-License-Identifier: MIT
#include <cstdio>
#include <string>
#include <vector>

#include "app/bake_navmesh.h"
#include "app/play.h"
#include "app/sim_runner.h"

namespace {

// Picks the subcommand from the first argument and hands the remaining ones to simMain,
// bakeNavmeshMain or playMain, whose result becomes the exit status; no argument at all means
// play.
const char* kUsage = R"(usage: trespass [play [options] | sim [options] | bake-navmesh [options]]

  trespass                  play the game in a window (same as "trespass play")
  trespass play ...         see trespass play --help
  trespass sim ...          run the game headless; see trespass sim --help
  trespass bake-navmesh ... bake the gameplay scene's navmeshes; see trespass bake-navmesh --help
)";

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string command = args.empty() ? "play" : args.front();
  // In "trespass --offline" the first argument is an option of play, not a command, so it has to
  // stay in args.
  if (!args.empty() && (command == "play" || command == "sim")) args.erase(args.begin());
  if (command == "sim") return tp::app::simMain(args);
  if (command == "bake-navmesh") return tp::app::bakeNavmeshMain({args.begin() + 1, args.end()});
  // This also takes "trespass --help", which therefore shows the help of play, not the usage
  // above.
  if (command == "play" || command.starts_with("--")) return tp::app::playMain(args);
  if (command == "help" || command == "-h") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  std::fprintf(stderr, "trespass: unknown command '%s'\n%s", command.c_str(), kUsage);
  return 2;
}
