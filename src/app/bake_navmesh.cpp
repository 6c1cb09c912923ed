// SPDX-License-Identifier: MIT
#include "app/bake_navmesh.h"

#include <cstdio>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "app/app_setup.h"
#include "flow/level_facts.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/nav/nav_bake.h"
#include "platform/nav/nav_mesh.h"
#include "platform/nav/nav_system.h"
#include "platform/reflect/scene_manager.h"
#include "platform/store/player_prefs.h"

namespace tp::app {
namespace {

// Bakes the navmeshes a scene starts with into one file, one entry per distinct build key.
// bakeNavmeshMain reads the arguments and settles the output path, then runs bakeLevel for each
// level between startServices and stopServices, on a temporary data folder that takes the level
// numbers it stores. Each bakeLevel starts a fresh engine, steps it one frame and adds the mesh
// unless an earlier level gave the same key. The file is written after the last level, and not at
// all if one failed.
const char* kUsage = R"(usage: trespass bake-navmesh [--scene NAME] [--out FILE]

  Builds the navmesh each level of the scene starts with (the stored level
  set to 0 .. 9 in turn) and writes them, keyed by the geometry and settings
  they were built from, to assets/navmesh/NAME.navmesh (or FILE). A level
  start whose geometry matches a key loads that mesh instead of building it.

  --scene NAME   the scene to bake (default GamePlayScene)
  --out FILE     where to write the bake
)";

/// The navmesh the scene has once it has started with `level` stored.
bool bakeLevel(const std::string& scene, int level, NavBake& bake) {
  // Has to be stored before the scene loads, since the level found at the start decides which
  // geometry the mesh is built from.
  PlayerPrefs::SetInt("Activity", level);
  ScopedLogCapture quiet;  // the level's own lines
  Engine engine;
  // With bakes in use, a start whose key matches a stored mesh would load that one, and the new
  // bake would copy old data instead of a fresh build.
  NavSystem::get().setUseBakes(false);
  if (!SceneManager::loadSceneNow(scene)) {
    std::fprintf(stderr, "trespass bake-navmesh: scene '%s' does not load\n", scene.c_str());
    return false;
  }
  // Built as the scene starts when it has agents, else on the first query: a frame covers both.
  engine.step(1.0 / 60);
  NavSystem& nav = NavSystem::get();
  const NavMesh* mesh = nav.mesh();
  if (!mesh) {
    std::fprintf(stderr, "trespass bake-navmesh: scene '%s' has no navmesh at level %d\n", scene.c_str(), level);
    return false;
  }
  // Errors logged during the start are reported but do not fail the level: its mesh still goes
  // into the bake.
  if (quiet.errorCount() > 0)
    std::fprintf(stderr, "trespass bake-navmesh: level %d logged %d error(s) while it started\n", level,
                 quiet.errorCount());
  const bool known = bake.find(nav.lastBuildKey()) != nullptr;
  std::printf("level %d: key %016llx, %d polygons%s\n", level, static_cast<unsigned long long>(nav.lastBuildKey()),
              mesh->polygonCount(), known ? " (as an earlier level)" : "");
  if (!known) bake.put({nav.lastBuildKey(), mesh->save()});
  return true;
}

}  // namespace

int bakeNavmeshMain(const std::vector<std::string>& args) {
  std::string scene = kGamePlayScene;
  std::filesystem::path out;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // An option given last without its value fails the size test and ends in the unknown-argument
    // branch with status 2.
    if (a == "--scene" && i + 1 < args.size()) {
      scene = args[++i];
    } else if (a == "--out" && i + 1 < args.size()) {
      out = args[++i];
    } else if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else {
      std::fprintf(stderr, "trespass bake-navmesh: unknown argument '%s'\n%s", a.c_str(), kUsage);
      return 2;
    }
  }
  if (out.empty()) {
    // Worked out after the loop, so that the default follows --scene wherever it stood. An empty
    // path back means the name is refused, before any service has started.
    out = NavBake::cache().fileOf(scene);
    if (out.empty()) {
      std::fprintf(stderr, "trespass bake-navmesh: '%s' is not a scene name\n", scene.c_str());
      return 2;
    }
  }
  const std::filesystem::path data =
      std::filesystem::temp_directory_path() / ("trespass-bake-navmesh-" + std::to_string(::getpid()));
  // The process id keeps runs going at the same time apart; a folder left under the same number is
  // emptied so that old settings cannot leak in.
  std::filesystem::remove_all(data);
  startServices({data, false, false});
  NavBake bake;
  bool ok = true;
  // Stops at the first level that fails, yet the services are still stopped and the folder removed
  // before the function returns 1.
  for (int level = 0; level < kLevelCount && ok; ++level) ok = bakeLevel(scene, level, bake);
  stopServices();
  std::filesystem::remove_all(data);
  if (!ok || !bake.write(out)) return 1;
  std::printf("wrote %zu navmesh(es) to %s\n", bake.entries.size(), out.string().c_str());
  return 0;
}

}  // namespace tp::app
