// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/log.h"
#include "platform/reflect/assets.h"
#include "platform/reflect/scene_manager.h"
#include "probe.h"
#include "temp_dir.h"

namespace tp::test {
namespace {

// Checks scene switching through SceneManager: when a requested load takes effect, which objects
// outlive it and what a failed load leaves behind. A test works on two small scene files in a
// temporary assets folder and steps the engine by hand, because queued loads are carried out
// inside engine steps. The assets root and the Probe journal are shared state outside the fixture,
// so SetUp sets the root and empties the journal, and TearDown resets the root.
class Scenes : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = temp.path();
    std::filesystem::create_directories(dir / "scenes");
    std::ofstream(dir / "scenes" / "First.json") << R"({"objects": [{"name": "One", "components": [{"type": "Probe"}]}]})";
    std::ofstream(dir / "scenes" / "Second.json") << R"({"objects": [{"name": "Two", "tag": "MainCamera"}]})";
    assets::setRoot(dir);
    Probe::journal().clear();
  }
  void TearDown() override { assets::setRoot({}); }
  TempDir temp;
  std::filesystem::path dir;
  Engine engine;
};

TEST_F(Scenes, AsyncLoadReportsProgressAndReplacesTheSceneAtTheEndOfTheNextFrame) {
  ASSERT_TRUE(SceneManager::loadSceneNow("First"));
  Ref<GameObject> one(GameObject::find("One"));
  auto op = SceneManager::loadSceneAsync("Second");
  EXPECT_EQ(op->progress(), 0.0f);
  // The first step brings progress to 0.9 and leaves First in place; the swap comes with the
  // second step, which destroys One and completes the operation.
  engine.step(1.0 / 60);
  EXPECT_FLOAT_EQ(op->progress(), 0.9f);
  EXPECT_FALSE(op->isDone());
  EXPECT_TRUE(one);
  engine.step(1.0 / 60);
  EXPECT_TRUE(op->isDone());
  EXPECT_FALSE(one);
  EXPECT_EQ(SceneManager::activeSceneName(), "Second");
  EXPECT_NE(SceneManager::mainCameraObject(), nullptr);
  EXPECT_EQ(journalOf("One.onDestroy").size(), 1u);
}

TEST_F(Scenes, ObjectsMarkedToSurviveLoadsKeepRunning) {
  ASSERT_TRUE(SceneManager::loadSceneNow("First"));
  GameObject& music = GameObject::create("Music");
  music.addComponent<Probe>();
  GameObject::dontDestroyOnLoad(music);
  // A Ref turns false once its object is destroyed, so it can be tested after the load, where a
  // plain reference could dangle.
  Ref<GameObject> ref(&music);
  SceneManager::loadScene("Second");
  engine.step(1.0 / 60);
  EXPECT_EQ(SceneManager::activeSceneName(), "Second");
  EXPECT_TRUE(ref);
  EXPECT_EQ(GameObject::find("Music"), &music);
  EXPECT_TRUE(journalOf("Music.onDestroy").empty());
}

TEST_F(Scenes, AMissingOrRefusedSceneFailsAndKeepsTheCurrentOne) {
  ScopedLogCapture log;
  ASSERT_TRUE(SceneManager::loadSceneNow("First"));
  auto missing = SceneManager::loadSceneAsync("Nowhere");
  engine.step(1.0 / 60);
  EXPECT_TRUE(missing->isDone());
  EXPECT_TRUE(missing->failed());
  auto refused = SceneManager::loadSceneAsync("../First");
  engine.step(1.0 / 60);
  EXPECT_TRUE(refused->failed());
  EXPECT_EQ(SceneManager::activeSceneName(), "First");
  EXPECT_NE(GameObject::find("One"), nullptr);
  // One error line per failed load: the name without a file and the name with a parent path.
  EXPECT_EQ(log.errorCount(), 2);
}

}  // namespace
}  // namespace tp::test
