// SPDX-License-Identifier: MIT
#include "e2e_fixture.h"
#include <algorithm>

#include "platform/reflect/assets.h"

namespace e2e {
namespace {

class EveryShippedScene : public ShippedGame, public ::testing::WithParamInterface<const char*> {};

TEST_P(EveryShippedScene, LoadsAndRunsItsFirstSecondsWithoutAnError) {
  ASSERT_TRUE(tp::SceneManager::loadSceneNow(GetParam())) << errors();
  run(1);
  // Checked after the run, so a scene that switches to another within this time fails too.
  EXPECT_EQ(tp::SceneManager::activeSceneName(), GetParam());
  EXPECT_EQ(log.errorCount(), 0) << errors();
  // Each scene can start a run: the objects that live for the whole run exist.
  EXPECT_NE(find("/Music"), nullptr);
  EXPECT_NE(find("/Services"), nullptr);
}

// The names double as test names, which GoogleTest requires to be unique and free of characters
// such as spaces or dashes.
INSTANTIATE_TEST_SUITE_P(Scenes, EveryShippedScene,
                         ::testing::Values("Splash", "MainMenu", "LevelSelection", "GamePlayScene", "Questionaire"),
                         [](const auto& info) { return std::string(info.param); });

// Guards the hand-written suite: a new scene file fails here until it is added to this list, and
// it must be added to the suite's values as well.
TEST_F(ShippedGame, EveryShippedSceneFileIsListedAbove) {
  std::vector<std::string> files;
  for (auto& entry : std::filesystem::directory_iterator(tp::assets::root() / "scenes"))
    files.push_back(entry.path().stem().string());
  // Directory iteration has no specified order, so sorting is needed before comparing with the
  // alphabetical list.
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"GamePlayScene", "LevelSelection", "MainMenu", "Questionaire", "Splash"}));
}

}  // namespace
}  // namespace e2e
