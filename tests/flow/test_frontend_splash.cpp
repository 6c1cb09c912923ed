// SPDX-License-Identifier: MIT
#include "flow/splash.h"
#include "platform/os/screen.h"
#include "platform/ui/slider.h"
#include "test_frontend_fixture.h"

namespace frontendtest {
namespace {

// Follows the splash scene from its start to the main menu: a wait, a loading screen with a
// progress bar, then the load. The fixture writes both scenes, the second only a marker, and every
// test starts the splash and observes it as frames run.
class SplashTest : public FrontEndTest {
 protected:
  SplashTest() {
    writeScene("Splash", {musicObject(), R"({"name": "Splash", "components": [
        {"type": "Splash", "loading": "loading", "slider": "slider"}]})",
                          R"({"id": "loading", "name": "Loading", "active": false, "children": [
        {"id": "slider", "name": "Bar", "components": [{"type": "Slider"}]}]})"});
    writeMarkerScene("MainMenu");
  }
};

TEST_F(SplashTest, KeepsTheScreenAwakeFromItsFirstFrame) {
  // Cleared first, so a value left over from earlier cannot satisfy the check.
  tp::os::setKeepScreenAwake(false);
  start("Splash");
  EXPECT_TRUE(tp::os::keepScreenAwake());
}

TEST_F(SplashTest, ShowsTheLoadingScreenHalfASecondAfterItStarts) {
  start("Splash");
  tp::GameObject& loading = object("Loading");
  double shownAfter = runUntil([&] { return loading.activeSelf(); });
  EXPECT_NEAR(shownAfter, 0.5, kFrame + 1e-9);
}

TEST_F(SplashTest, LeavesForTheMainMenuOneAndAHalfSecondsAfterItStartsPlusTheLoad) {
  start("Splash");
  double leftAfter = runUntil([] { return sceneIs("MainMenu"); });
  // The load itself takes two frames: the scene is built at the end of one and
  // replaces the splash at the end of the next.
  EXPECT_NEAR(leftAfter, 1.5 + 2 * kFrame, kFrame + 1e-9);
  EXPECT_NE(tp::GameObject::find("MainMenuMarker"), nullptr);
  EXPECT_EQ(log.errorCount(), 0);
}

TEST_F(SplashTest, TheBarShowsTheLoadProgressOverNinetyNineHundredths) {
  start("Splash");
  tp::Slider& bar = component<tp::Slider>("Loading/Bar");
  float highest = 0;
  // Keeps the highest value while frames run, because the bar belongs to the scene being replaced
  // and cannot be read afterwards. The peak expected is 0.9 / 0.99, about 0.909.
  bar.onValueChanged.addListener([&] { highest = std::max(highest, bar.value()); });
  runUntil([] { return sceneIs("MainMenu"); });
  EXPECT_FLOAT_EQ(highest, 0.9f / 0.99f);
}

TEST_F(SplashTest, TheWaitsFollowScaledTime) {
  start("Splash");
  tp::Time::setTimeScale(0);
  run(3);
  EXPECT_FALSE(object("Loading").activeSelf());
  tp::Time::setTimeScale(1);
  // The 3 s at scale 0 used up none of the 1.5 s of waits, so nearly all of it is still to run.
  EXPECT_GT(runUntil([] { return sceneIs("MainMenu"); }), 1.4);
}

}  // namespace
}  // namespace frontendtest
