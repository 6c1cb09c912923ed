// SPDX-License-Identifier: MIT
#include "app/play.h"

#include <cstdio>

#include "app/app_setup.h"
#include "platform/reflect/scene_loader.h"
#include "platform/render/gl/play.h"

namespace tp::app {
namespace {

const char* kAppOptions = R"(  --data-dir DIR     folder of the settings store (default: the XDG data folder)
  --offline          report no internet connection
  --strict           refuse a scene or prefab with any content error instead
                     of skipping that part with an error line
)";

}  // namespace

int playMain(const std::vector<std::string>& args) {
  PlayOptions options;
  std::string error;
  if (!parsePlayOptions(args, options, error)) {
    std::fprintf(stderr, "trespass play: %s (see trespass play --help)\n", error.c_str());
    return 2;
  }
  if (options.help) {
    std::printf("%s%s", playUsage().c_str(), kAppOptions);
    return 0;
  }
  Startup startup;
  startup.realDevices = true;
  for (size_t i = 0; i < options.unparsed.size(); ++i) {
    const std::string& a = options.unparsed[i];
    if (a == "--offline") {
      startup.offline = true;
    } else if (a == "--strict") {
      SceneLoader::setStrict(true);
    } else if (a == "--data-dir" && i + 1 < options.unparsed.size()) {
      startup.dataDir = options.unparsed[++i];
    } else {
      std::fprintf(stderr, "trespass play: unknown option '%s' (see trespass play --help)\n", a.c_str());
      return 2;
    }
  }
  options.beforeFirstScene = [startup] { startServices(startup); };
  int status = runWindowed(options);
  stopServices();
  return status;
}

}  // namespace tp::app
