// SPDX-License-Identifier: MIT
// The committed navmesh bake of the gameplay scene: every level starts on a
// baked navmesh, and that mesh is the one Recast builds from the level's
// colliders today. When this fails the house changed: run
// `trespass bake-navmesh` and commit assets/navmesh/GamePlayScene.navmesh.
#include "e2e_fixture.h"
#include "flow/level_facts.h"
#include "platform/nav/nav_bake.h"
#include "platform/nav/nav_mesh.h"
#include "platform/nav/nav_system.h"
#include "platform/store/player_prefs.h"

namespace e2e {
namespace {

class TheShippedNavmeshBake : public ShippedGame, public ::testing::WithParamInterface<int> {};

TEST_P(TheShippedNavmeshBake, IsWhatTheLevelBuildsFromItsColliders) {
  tp::PlayerPrefs::SetInt("Activity", GetParam());
  ASSERT_TRUE(tp::SceneManager::loadSceneNow(kGamePlayScene)) << errors();
  frame();
  tp::NavSystem& nav = tp::NavSystem::get();
  ASSERT_TRUE(nav.mesh());
  EXPECT_TRUE(nav.meshIsBaked()) << "the level's colliders or the navmesh settings changed since the bake: run "
                                    "trespass bake-navmesh";
  EXPECT_FALSE(log.contains("bake")) << "a stale bake is reported";
  const auto bake = tp::NavBake::cache().find(kGamePlayScene);
  ASSERT_TRUE(bake);
  const tp::NavBake::Entry* entry = bake->find(nav.lastBuildKey());
  ASSERT_TRUE(entry);
  const auto built = tp::NavMesh::build(tp::NavSystem::sceneGeometry(), nav.buildSettings());
  ASSERT_TRUE(built);
  EXPECT_TRUE(built->save() == entry->mesh) << "Recast builds another mesh from the same input than the bake holds";
  EXPECT_TRUE(nav.mesh()->save() == entry->mesh);
  EXPECT_EQ(log.errorCount(), 0) << errors();
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, TheShippedNavmeshBake, ::testing::Range(0, kLevelCount));

}  // namespace
}  // namespace e2e
