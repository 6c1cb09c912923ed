// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "platform/reflect/scene_loader.h"
#include "probe.h"

namespace tp::test {
namespace {

// The tests load one small scene of probes, step the engine or change objects, and read the
// journal that all probes write to. SetUp clears that shared journal, and a test clears it again
// after its preparation so that the comparison covers just the action under test. Some lines
// appear inside the call that causes them, others wait for the next step.
class Lifecycle : public ::testing::Test {
 protected:
  void SetUp() override { Probe::journal().clear(); }
  Engine engine;

  /// A (active) > B (active) > C (inactive); D (active root).
  std::unique_ptr<Scene> smallScene() {
    return SceneLoader::parse(Json::parse(R"({"objects": [
      {"name": "A", "components": [{"type": "Probe"}], "children": [
        {"name": "B", "components": [{"type": "Probe"}], "children": [
          {"name": "C", "active": false, "components": [{"type": "Probe"}]}]}]},
      {"name": "D", "components": [{"type": "Probe"}]}]})"),
                              "test", "Small");
  }
};

TEST_F(Lifecycle, LoadedSceneRunsEveryCreationBeforeAnyStartDepthFirst) {
  engine.replaceActiveScene(smallScene());
  engine.step(1.0 / 60);
  // A parent comes before its child, and A's subtree before D. C is inactive, so it has no line
  // here.
  std::vector<std::string> expected = {"A.awake", "A.onEnable", "B.awake", "B.onEnable", "D.awake", "D.onEnable",
                                       "A.start", "B.start",    "D.start", "A.update",   "B.update", "D.update"};
  EXPECT_EQ(Probe::journal(), expected);
}

TEST_F(Lifecycle, InactiveObjectIsCreatedAtItsFirstActivationAndStartsNextFrame) {
  engine.replaceActiveScene(smallScene());
  engine.step(1.0 / 60);
  Probe::journal().clear();
  GameObject* c = engine.activeScene().findByPath("A/B/C");
  ASSERT_NE(c, nullptr);
  c->setActive(true);
  // Both lines are written inside setActive, before another frame runs.
  EXPECT_EQ(Probe::journal(), (std::vector<std::string>{"C.awake", "C.onEnable"}));
  engine.step(1.0 / 60);
  EXPECT_EQ(journalOf("C.start").size(), 1u);
  // Indices 0 and 1 hold the activation lines, so index 2 is the first line of the step: the start
  // precedes the other probes' updates.
  EXPECT_EQ(Probe::journal()[2], "C.start");
}

TEST_F(Lifecycle, DeactivatingAParentDisablesTheSubtreeAndReactivatingDoesNotAwakeAgain) {
  engine.replaceActiveScene(smallScene());
  engine.step(1.0 / 60);
  GameObject* a = engine.activeScene().findByPath("A");
  Probe::journal().clear();
  a->setActive(false);
  // C was never enabled, so it has no onDisable to log.
  EXPECT_EQ(Probe::journal(), (std::vector<std::string>{"A.onDisable", "B.onDisable"}));
  EXPECT_FALSE(engine.activeScene().findByPath("A/B")->activeInHierarchy());
  Probe::journal().clear();
  a->setActive(true);
  EXPECT_EQ(Probe::journal(), (std::vector<std::string>{"A.onEnable", "B.onEnable"}));
}

TEST_F(Lifecycle, DestroyIsDeferredToTheEndOfTheFrame) {
  engine.replaceActiveScene(smallScene());
  engine.step(1.0 / 60);
  GameObject* d = engine.activeScene().findByPath("D");
  Ref<GameObject> ref(d);
  GameObject::destroy(*d);
  // The call only marks D for destruction, so the reference still holds. After the next step it
  // reads as empty, whereas the raw pointer d would dangle.
  EXPECT_TRUE(ref);
  Probe::journal().clear();
  engine.step(1.0 / 60);
  EXPECT_FALSE(ref);
  EXPECT_EQ(journalOf("D.onDestroy").size(), 1u);
  EXPECT_EQ(journalOf("D.update").size(), 1u);  // it still ran its last frame
}

TEST_F(Lifecycle, ADestroyedSubtreeLeavesTheOtherObjectsInTheirOrder) {
  engine.replaceActiveScene(smallScene());
  Scene& scene = engine.activeScene();
  GameObject& e = scene.createObject("E");
  scene.createObject("F", &e.node());
  scene.createObject("G");
  engine.step(1.0 / 60);
  // The references are taken while the paths still resolve, so that they can show afterwards that
  // the objects are gone.
  Ref<GameObject> b(scene.findByPath("A/B")), c(scene.findByPath("A/B/C")), f(scene.findByPath("E/F"));
  GameObject::destroy(*b);
  GameObject::destroy(e);
  engine.step(1.0 / 60);
  EXPECT_FALSE(b);
  EXPECT_FALSE(c);
  EXPECT_FALSE(f);
  std::vector<std::string> names;
  for (GameObject* o : scene.allObjects()) names.push_back(o->name());
  // Destroying B takes its child C along, and E takes F, which leaves three of the seven objects
  // in their earlier order.
  EXPECT_EQ(names, (std::vector<std::string>{"A", "D", "G"}));
}

}  // namespace
}  // namespace tp::test
