// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <functional>

#include "flow/player_prefs_manager.h"
#include "flow/save_manager.h"
#include "platform/core/engine.h"
#include "platform/reflect/scene_loader.h"
#include "platform/store/player_prefs.h"

namespace {

using tp::PlayerPrefs;

// Checks that saved progress goes straight to PlayerPrefs, with no copy kept in between. Each test
// switches to the in-memory store in SetUp, so real saved data is left alone and keys start out
// absent. The parameterized tests run each PlayerPrefsManager accessor against its raw key, and
// the remaining tests load a small scene with a SaveManager to compare its reads and writes with
// those on the same keys. The engine member holds the active scene, so references to scene
// components are good only while that scene stays loaded.
class ProgressStore : public ::testing::Test {
 protected:
  void SetUp() override { PlayerPrefs::useInMemory(); }
  tp::Engine engine;
};

// One row of the integer table. The key is spelled out because it can differ from the accessor's
// name, as with CarStatus and "status". The accessors use one name for reading and writing, so the
// lambdas pick the overload by its arguments.
struct IntKey {
  const char* name;
  const char* key;
  int absent;
  std::function<int()> read;
  std::function<void(int)> write;
};
// GoogleTest finds this by argument-dependent lookup and prints the name in place of the struct's
// raw bytes.
void PrintTo(const IntKey& c, std::ostream* os) { *os << c.name; }

// WithParamInterface adds the parameter to a fixture that is already a Test. TestWithParam would
// bring in a second Test base.
class IntAccessors : public ProgressStore, public ::testing::WithParamInterface<IntKey> {};

TEST_P(IntAccessors, ReadTheirKeyWithItsDefaultAndWriteItAtOnce) {
  const IntKey& c = GetParam();
  EXPECT_EQ(c.read(), c.absent);
  // Reading an absent key returns the default without storing it.
  EXPECT_FALSE(PlayerPrefs::HasKey(c.key));
  c.write(7);
  // The fallback of -1 differs from the written 7, so a write that missed this key would show.
  EXPECT_EQ(PlayerPrefs::GetInt(c.key, -1), 7);
  PlayerPrefs::SetInt(c.key, 4);
  EXPECT_EQ(c.read(), 4);  // nothing is cached
}

// Cash is the one row with a default other than 0. The names become part of the test names, so
// they must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, IntAccessors,
    ::testing::Values(
        IntKey{"ActivityPref", "Activity", 0, [] { return PlayerPrefsManager::ActivityPref(); },
               [](int v) { PlayerPrefsManager::ActivityPref(v); }},
        IntKey{"UnlockedActivityPref", "UnlockedLevel", 0, [] { return PlayerPrefsManager::UnlockedActivityPref(); },
               [](int v) { PlayerPrefsManager::UnlockedActivityPref(v); }},
        IntKey{"BeardsCalculation", "Beards", 0, [] { return PlayerPrefsManager::BeardsCalculation(); },
               [](int v) { PlayerPrefsManager::BeardsCalculation(v); }},
        IntKey{"CashPref", "Cash", 1000, [] { return PlayerPrefsManager::CashPref(); },
               [](int v) { PlayerPrefsManager::CashPref(v); }},
        IntKey{"CarStatus", "status", 0, [] { return PlayerPrefsManager::CarStatus(); },
               [](int v) { PlayerPrefsManager::CarStatus(v); }},
        IntKey{"ManPref", "ManDress", 0, [] { return PlayerPrefsManager::ManPref(); },
               [](int v) { PlayerPrefsManager::ManPref(v); }}),
    [](const auto& info) { return std::string(info.param.name); });

// There is no field for the default, since both string accessors read an absent key as empty.
struct StringKey {
  const char* name;
  const char* key;
  std::function<std::string()> read;
  std::function<void(const std::string&)> write;
};
void PrintTo(const StringKey& c, std::ostream* os) { *os << c.name; }

class StringAccessors : public ProgressStore, public ::testing::WithParamInterface<StringKey> {};

TEST_P(StringAccessors, ReadEmptyWhenAbsentAndStoreWhatIsWritten) {
  const StringKey& c = GetParam();
  EXPECT_EQ(c.read(), "");
  c.write("Beach");
  EXPECT_EQ(PlayerPrefs::GetString(c.key), "Beach");
  EXPECT_EQ(c.read(), "Beach");
}

INSTANTIATE_TEST_SUITE_P(Table, StringAccessors,
                         ::testing::Values(StringKey{"EnvPref", "CurrentEnv", [] { return PlayerPrefsManager::EnvPref(); },
                                                     [](const std::string& v) { PlayerPrefsManager::EnvPref(v); }},
                                           StringKey{"ModePref", "ModePref", [] { return PlayerPrefsManager::ModePref(); },
                                                     [](const std::string& v) { PlayerPrefsManager::ModePref(v); }}),
                         [](const auto& info) { return std::string(info.param.name); });

/// A scene with one SaveManager; returns it.
SaveManager& loadSaveManagerScene(tp::Engine& engine) {
  // Replacing the active scene unloads the one before it, so a reference returned by an earlier
  // call must not be used after the next one.
  engine.replaceActiveScene(tp::SceneLoader::parse(
      tp::Json::parse(R"({"objects": [{"name": "Save", "components": [{"type": "SaveManager"}]}]})"), "test",
      "GamePlayScene"));
  return *engine.activeScene().findByPath("Save")->getComponent<SaveManager>();
}

TEST_F(ProgressStore, SaveManagerReadsCashAsZeroOnAFreshInstallWherePrefsReadThousand) {
  SaveManager& save = loadSaveManagerScene(engine);
  EXPECT_EQ(save.Cash(), 0);
  // Both read the same absent "Cash" key, and only their fallbacks differ. The value a fresh
  // player sees therefore depends on which class is asked.
  EXPECT_EQ(PlayerPrefsManager::CashPref(), 1000);
  EXPECT_EQ(save.Activity(), 0);
}

TEST_F(ProgressStore, SaveManagerCashWritesAddToTheStoredCash) {
  SaveManager& save = loadSaveManagerScene(engine);
  // The starting cash is stored explicitly because the two defaults differ. SaveManager's setter
  // adds its argument: 1000 + 50 + 50 = 1100, and -300 then leaves 800.
  PlayerPrefs::SetInt("Cash", 1000);
  save.Cash(50);
  save.Cash(50);
  EXPECT_EQ(PlayerPrefs::GetInt("Cash"), 1100);
  save.Cash(-300);
  EXPECT_EQ(save.Cash(), 800);
}

TEST_F(ProgressStore, SaveManagerAndPrefsShareTheLevelKeyWithoutACache) {
  SaveManager& save = loadSaveManagerScene(engine);
  // Unlike Cash, this setter replaces the stored value.
  save.Activity(6);
  EXPECT_EQ(PlayerPrefsManager::ActivityPref(), 6);
  PlayerPrefsManager::ActivityPref(2);
  EXPECT_EQ(save.Activity(), 2);
}

TEST_F(ProgressStore, SaveManagerOfAReloadedSceneReplacesTheUnloadedOne) {
  EXPECT_FALSE(SaveManager::Instance());
  SaveManager& first = loadSaveManagerScene(engine);
  EXPECT_EQ(SaveManager::Instance().get(), &first);
  // From here on `first` belongs to the unloaded scene, so only the new instance is compared.
  SaveManager& second = loadSaveManagerScene(engine);
  EXPECT_EQ(SaveManager::Instance().get(), &second);
}

TEST_F(ProgressStore, ALaterSaveManagerBesideALiveOneStaysUnregistered) {
  SaveManager& first = loadSaveManagerScene(engine);
  // The second manager joins the same live scene. It neither takes over Instance() nor is
  // destroyed as a duplicate.
  auto& later = tp::GameObject::create("Later").addComponent<SaveManager>();
  EXPECT_EQ(SaveManager::Instance().get(), &first);
  EXPECT_FALSE(later.isDestroyed());
}

}  // namespace
