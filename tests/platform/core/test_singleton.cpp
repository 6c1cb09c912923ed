// SPDX-License-Identifier: MIT
#include "platform/core/singleton.h"

#include <gtest/gtest.h>

#include "platform/reflect/scene_loader.h"
#include "probe.h"

namespace tp::test {
namespace {

// Checks the two ways of claiming a singleton slot: takeNewest overwrites a live holder, while
// takeIfFree refuses a newcomer as long as the holder lives. The slot is a Ref, which turns empty
// when its object is unloaded, and that is what frees it. Tests load two probes first and then let
// them claim a local slot.
class SceneSingleton : public ::testing::Test {
 protected:
  Engine engine;

  /// Loads a scene of two probes, "First" and "Second", replacing the active one.
  void loadTwoProbes() {
    engine.replaceActiveScene(SceneLoader::parse(Json::parse(R"({"objects": [
      {"name": "First", "components": [{"type": "Probe"}]},
      {"name": "Second", "components": [{"type": "Probe"}]}]})"),
                                                 "test", "Two"));
  }
  // Dereferences both lookups unchecked, so call loadTwoProbes first and pass one of its two
  // names.
  Probe& probe(const char* name) { return *engine.activeScene().findByPath(name)->getComponent<Probe>(); }
};

TEST_F(SceneSingleton, NewestOverwritesALiveHolder) {
  loadTwoProbes();
  Ref<Probe> slot;
  singleton::takeNewest(slot, probe("First"));
  singleton::takeNewest(slot, probe("Second"));
  EXPECT_EQ(slot.get(), &probe("Second"));
}

TEST_F(SceneSingleton, FirstLiveHolderKeepsTheSlotAndALaterCopyIsRefused) {
  loadTwoProbes();
  Ref<Probe> slot;
  EXPECT_TRUE(singleton::takeIfFree(slot, probe("First")));
  EXPECT_FALSE(singleton::takeIfFree(slot, probe("Second")));
  EXPECT_EQ(slot.get(), &probe("First"));
  EXPECT_TRUE(singleton::takeIfFree(slot, probe("First"))) << "the holder claiming again keeps its slot";
}

TEST_F(SceneSingleton, ASlotWhoseHolderWasUnloadedCountsAsFree) {
  loadTwoProbes();
  Ref<Probe> slot;
  ASSERT_TRUE(singleton::takeIfFree(slot, probe("First")));
  // The new scene has a First as well, but it is another object, so the slot does not follow the
  // name.
  loadTwoProbes();  // unloads the holder's scene
  EXPECT_FALSE(slot);
  EXPECT_TRUE(singleton::takeIfFree(slot, probe("Second")));
  EXPECT_EQ(slot.get(), &probe("Second"));
}

}  // namespace
}  // namespace tp::test
