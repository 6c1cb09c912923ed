// SPDX-License-Identifier: MIT
#include "flow/menu_manager.h"
#include "platform/core/time.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "presentation/sound_handler.h"
#include "test_frontend_fixture.h"

namespace frontendtest {
namespace {

// Drives the main menu through its public methods and measures when their effects appear. The
// fixture writes a menu scene, whose loading screen and in-app panel start inactive, and a marker
// scene for play to load. Each test starts the menu scene first, since the helpers look up live
// objects, then calls a menu method and runs frames until a condition holds. Pages opened outside
// the app are checked through the commands recorded by the launcher.
class MenuTest : public FrontEndTest {
 protected:
  MenuTest() {
    writeScene("MainMenu", {musicObject(), R"({"name": "Analytics", "components": [{"type": "Analytics"}]})",
                            R"({"name": "Menu", "components": [
        {"type": "MenuManager", "loading": "loading", "InAppPanel": "inApp"}]})",
                            R"({"id": "loading", "name": "Loading", "active": false})",
                            R"({"id": "inApp", "name": "InAppPanel", "active": false})"});
    writeMarkerScene("LevelSelection");
  }
  MenuManager& menu() { return component<MenuManager>("Menu"); }
  float soundAlpha() { return soundHandler::instSound->soundBtn->gameObject().getComponent<tp::CanvasGroup>()->alpha; }
};

TEST_F(MenuTest, StartsTimeAgainAndReportsTheMenu) {
  // Frozen before the start, so the 1.0 below can only come from the scene starting.
  tp::Time::setTimeScale(0);
  start("MainMenu");
  EXPECT_EQ(tp::Time::timeScale(), 1.0);
  EXPECT_EQ(analyticsEvents(), std::vector<std::string>{"MainMenu"});
}

TEST_F(MenuTest, PlayHidesTheSoundButtonAndShowsLoadingAfterPointEightSeconds) {
  start("MainMenu");
  menu().play();
  tp::GameObject& loading = object("Loading");
  double shownAfter = runUntil([&] { return loading.activeSelf(); });
  EXPECT_NEAR(shownAfter, 0.8, kFrame + 1e-9);
  EXPECT_EQ(soundAlpha(), 0.0f);
}

TEST_F(MenuTest, PlayReachesTheLevelSelectionFourSecondsAfterThePress) {
  start("MainMenu");
  menu().play();
  // The 4.0 s count from the press, so they include the 0.8 s before the loading screen shows.
  double after = runUntil([] { return sceneIs("LevelSelection"); });
  EXPECT_NEAR(after, 4.0, kFrame + 1e-9);  // an immediate load: replaced at the end of its frame
  EXPECT_NE(tp::GameObject::find("LevelSelectionMarker"), nullptr);
}

TEST_F(MenuTest, PlayAsksForAFullScreenAdAtThePress) {
  start("MainMenu");
  menu().play();
  // No frame runs between the press and this check, so the ad has to be requested inside play()
  // itself.
  EXPECT_EQ(tp::services::VideoAdNetwork::shownCount(), 1);
}

TEST_F(MenuTest, PlayGoesOnWhenTheAdsFail) {
  tp::PlayerPrefs::SetInt("Show_Ads", 1);  // an interstitial, but no interstitial component exists
  start("MainMenu");
  menu().play();
  EXPECT_TRUE(log.contains("Show_Ads failed"));
  EXPECT_GT(runUntil([] { return sceneIs("LevelSelection"); }), 0);
  // The ad failure is logged, but not as an error, and the level selection still loads.
  EXPECT_EQ(log.errorCount(), 0);
}

TEST_F(MenuTest, TheInAppPanelHidesTwoPointSevenSecondsAfterTheFirstOfTwoPresses) {
  start("MainMenu");
  tp::GameObject& panel = object("InAppPanel");
  menu().InAppFunction();
  EXPECT_TRUE(panel.activeSelf());
  run(1);
  menu().InAppFunction();
  // The first press hides the panel at 2.7 s. One second has already run, so 1.7 s remain; a hide
  // counted from the second press would come at 3.7 s.
  double hiddenAfter = runUntil([&] { return !panel.activeSelf(); });
  EXPECT_NEAR(hiddenAfter, 1.7, kFrame + 1e-9);
  run(2);  // the second run ends too and leaves it hidden
  EXPECT_FALSE(panel.activeSelf());
}

// One external page: the test name suffix, the menu method that opens it and the exact address
// expected.
struct PageCase {
  const char* name;
  void (MenuManager::*open)();
  const char* address;
};

class MenuPages : public MenuTest, public ::testing::WithParamInterface<PageCase> {};

TEST_P(MenuPages, OpenTheirPageOutsideTheApp) {
  start("MainMenu");
  (menu().*GetParam().open)();
  // Fatal on a mismatch, because the next line indexes the first call.
  ASSERT_EQ(launcher->calls.size(), 1u);
  EXPECT_EQ(launcher->calls[0], (std::vector<std::string>{"xdg-open", GetParam().address}));
}

INSTANTIATE_TEST_SUITE_P(
    Pages, MenuPages,
    ::testing::Values(
        PageCase{"MoreGames", &MenuManager::moreGames, "https://play.google.com/store/apps/developer?id=Trespass+Games"},
        PageCase{"RateUs", &MenuManager::rateUs,
                 "https://play.google.com/store/apps/details?id=com.trespassgames.trespass"},
        PageCase{"PrivacyPolicy", &MenuManager::Privacypolicy,
                 "https://trespassgames.example.com/trespass/privacy-policy"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace frontendtest
