// SPDX-License-Identifier: MIT
#include "flow/level_selection.h"
#include "flow/player_prefs_manager.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "presentation/sound_handler.h"
#include "test_frontend_fixture.h"

namespace frontendtest {
namespace {

/// Ten locked level buttons (not interactable, lock image on), each calling
/// PlayLvl with its level number.
std::string levelButtons() {
  // The id is what the LevelSelection component refers to, while the names give the paths, such as
  // Levels/Level4/Lock, by which the tests find each button and its lock.
  std::string json = R"({"id": "levels", "name": "Levels", "children": [)";
  for (int i = 0; i < 10; ++i) {
    // A comma goes before every entry but the first, and the level number is written unquoted so
    // that PlayLvl receives an integer.
    json += std::string(i ? "," : "") + R"({"name": "Level)" + std::to_string(i) +
            R"(", "components": [{"type": "Image"}, {"type": "Button", "interactable": false, "onClick": [
              {"target": "selection", "component": "LevelSelection", "op": "PlayLvl", "arg": )" +
            std::to_string(i) + R"(}]}], "children": [{"name": "Lock", "components": [{"type": "Image"}]}]})";
  }
  return json + "]}";
}

class LevelSelectionTest : public FrontEndTest {
 protected:
  // Only writes the scene files. Each test calls start() itself, so it can first store an unlocked
  // level or overwrite the scene. The two marker scenes exist so that leaving the selection has
  // something to load.
  LevelSelectionTest() {
    writeScene("LevelSelection", {musicObject(), R"({"name": "Analytics", "components": [{"type": "Analytics"}]})",
                                  R"({"id": "selection", "name": "Selection", "components": [
        {"type": "LevelSelection", "levels": "levels", "loading": "loading", "sliderBar": "bar"}]})",
                                  levelButtons(), R"({"id": "loading", "name": "Loading", "active": false, "children": [
        {"id": "bar", "name": "Bar", "components": [{"type": "Slider"}]}]})"});
    writeMarkerScene("GamePlayScene");
    writeMarkerScene("MainMenu");
  }
  LevelSelection& selection() { return component<LevelSelection>("Selection"); }
  // A level shows its state twice, by its button and by its lock image, and the two must be
  // opposites. A mismatch fails the test here, whichever caller asked; the button's state is the
  // answer.
  bool unlocked(int level) {
    std::string path = "Levels/Level" + std::to_string(level);
    bool interactable = component<tp::Button>(path).interactable;
    bool lockShown = component<tp::Image>(path + "/Lock").enabled();
    EXPECT_NE(interactable, lockShown) << "level " << level << " is half unlocked";
    return interactable;
  }
  // Needs a loaded scene that contains the music object, since it goes through the sound handler's
  // shared instance.
  float soundAlpha() { return soundHandler::instSound->soundBtn->gameObject().getComponent<tp::CanvasGroup>()->alpha; }
};

struct UnlockCase {
  const char* name;
  int stored;
  int highestUnlocked;  // levels 0 to this one are open
};

class UnlockedLevels : public LevelSelectionTest, public ::testing::WithParamInterface<UnlockCase> {};

TEST_P(UnlockedLevels, OpenExactlyTheLevelsUpToTheStoredOne) {
  // The level has to be stored before the scene starts, because unlocking happens while its first
  // frame runs.
  tp::PlayerPrefs::SetInt("UnlockedLevel", GetParam().stored);
  start("LevelSelection");
  for (int i = 0; i < 10; ++i) EXPECT_EQ(unlocked(i), i <= GetParam().highestUnlocked) << "level " << i;
}

// Stored values are held to the range 0 to 9: 42 opens all ten levels, and -3 still leaves level 0
// open. The first case stores -100 explicitly; a key that was never written is covered by the next
// test. The lambda puts the case name into the test name, so names must be unique and
// alphanumeric.
INSTANTIATE_TEST_SUITE_P(Stored, UnlockedLevels,
                         ::testing::Values(UnlockCase{"FreshInstall", -100, 0}, UnlockCase{"Zero", 0, 0},
                                           UnlockCase{"Four", 4, 4}, UnlockCase{"All", 9, 9},
                                           UnlockCase{"PastTheLastLevel", 42, 9}, UnlockCase{"Negative", -3, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LevelSelectionTest, AFreshInstallOpensOnlyLevelZero) {
  start("LevelSelection");
  EXPECT_TRUE(unlocked(0));
  EXPECT_FALSE(unlocked(1));
}

TEST_F(LevelSelectionTest, ShowsTheSoundButtonAndReportsAfterUnlocking) {
  start("LevelSelection");
  // The scene file gives the button an alpha of 0.5, so 1 can only come from the start.
  EXPECT_EQ(soundAlpha(), 1.0f);
  EXPECT_EQ(analyticsEvents(), std::vector<std::string>{"LevelSelection"});
}

TEST_F(LevelSelectionTest, WithoutTheSoundButtonTheStartStopsBeforeUnlockingAndReporting) {
  // Replaces the file written by the constructor with one that lacks the music object. Although
  // level 5 is stored, even level 0 stays locked, which shows that the start stopped before
  // unlocking; it leaves exactly one logged error.
  writeScene("LevelSelection", {R"({"name": "Analytics", "components": [{"type": "Analytics"}]})",
                                R"({"id": "selection", "name": "Selection", "components": [
        {"type": "LevelSelection", "levels": "levels"}]})",
                                levelButtons()});
  tp::PlayerPrefs::SetInt("UnlockedLevel", 5);
  start("LevelSelection");
  EXPECT_FALSE(unlocked(0));
  EXPECT_TRUE(analyticsEvents().empty());
  EXPECT_EQ(log.errorCount(), 1);
}

TEST_F(LevelSelectionTest, ALevelButtonStoresItsLevelBeforeTheGameplaySceneLoads) {
  tp::PlayerPrefs::SetInt("UnlockedLevel", 9);
  start("LevelSelection");
  component<tp::Button>("Levels/Level4").onClick.invoke();
  // All of these hold before any further frame runs: the click stores the level, shows the loading
  // screen, hides the sound button and shows one video ad while the old scene is still active.
  EXPECT_EQ(PlayerPrefsManager::ActivityPref(), 4);
  EXPECT_TRUE(sceneIs("LevelSelection"));
  EXPECT_TRUE(object("Loading").activeSelf());
  EXPECT_EQ(soundAlpha(), 0.0f);
  EXPECT_EQ(tp::services::VideoAdNetwork::shownCount(), 1);

  tp::Slider& bar = component<tp::Slider>("Loading/Bar");
  float highest = 0;
  // The bar disappears with its scene, so its peak is kept in a local variable that outlives it.
  bar.onValueChanged.addListener([&] { highest = std::max(highest, bar.value()); });
  double after = runUntil([] { return sceneIs("GamePlayScene"); });
  EXPECT_NEAR(after, 2 * kFrame, 1e-9);
  // The bar peaks at a progress of 0.9 divided by 0.99, about 0.909, so it is never seen full.
  EXPECT_FLOAT_EQ(highest, 0.9f / 0.99f);
  EXPECT_EQ(PlayerPrefsManager::ActivityPref(), 4);
}

TEST_F(LevelSelectionTest, ALevelOutsideTheTableIsRefused) {
  // A level is stored beforehand so that a refused call that still wrote its number would show. 10
  // and -1 lie just outside the valid 0 to 9.
  PlayerPrefsManager::ActivityPref(2);
  start("LevelSelection");
  selection().PlayLvl(10);
  selection().PlayLvl(-1);
  // Thirty frames are far more than the two a level load takes, so a load begun by mistake would
  // have finished.
  run(0.5);
  EXPECT_TRUE(sceneIs("LevelSelection"));
  EXPECT_EQ(PlayerPrefsManager::ActivityPref(), 2);
  EXPECT_FALSE(object("Loading").activeSelf());
  EXPECT_EQ(log.count("does not exist"), 2);
}

TEST_F(LevelSelectionTest, BackReturnsToTheMenuBehindTheLoadingScreen) {
  start("LevelSelection");
  selection().Back();
  EXPECT_TRUE(object("Loading").activeSelf());
  // runUntil returns -1 when its limit passes, so any result from 0 up means the menu was reached.
  EXPECT_GE(runUntil([] { return sceneIs("MainMenu"); }), 0);
}

}  // namespace
}  // namespace frontendtest
