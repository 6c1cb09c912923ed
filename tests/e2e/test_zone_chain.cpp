// SPDX-License-Identifier: MIT
// A level's task chain played through the sim loop: the player walks into a
// zone by axis input, the action button appears, a click runs the task, and
// the fifth placing wins the level.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/app_setup.h"
#include "app/sim_script.h"
#include "flow/game_manager.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/reflect/assets.h"
#include "platform/reflect/codec_fwd.h"
#include "platform/reflect/scene_manager.h"
#include "platform/services/analytics_service.h"
#include "platform/store/player_prefs.h"
#include "platform/ui/text.h"
#include "support/strict_loads.h"

namespace {

namespace fs = std::filesystem;
constexpr double kFrame = 1.0 / 60;

/// The shipped assets with the test scene tests/e2e/scenes/ZoneChain.json
/// as the only scene, the services the sim starts, and level 2 stored as
/// the current and highest unlocked level; loads are strict.
class ZoneChain : public ::testing::Test {
 protected:
  ZoneChain() {
    std::string pattern = (fs::temp_directory_path() / "tp-chain-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    dir = pattern;
    previousAssets = tp::assets::root();
    const fs::path shipped = fs::absolute(previousAssets);
    fs::create_directories(dir / "assets" / "scenes");
    for (const auto& entry : fs::directory_iterator(shipped))
      if (entry.is_directory() && entry.path().filename() != "scenes")
        fs::create_directory_symlink(entry.path(), dir / "assets" / entry.path().filename());
    fs::copy_file(shipped / ".." / "tests" / "e2e" / "scenes" / "ZoneChain.json", dir / "assets" / "scenes" / "ZoneChain.json");
    tp::assets::setRoot(dir / "assets");
    tp::app::startServices({dir / "data", false, false});
    tp::PlayerPrefs::SetInt("Activity", 2);
    tp::PlayerPrefs::SetInt("UnlockedLevel", 2);
    engine = std::make_unique<tp::Engine>();
  }
  ~ZoneChain() override {
    engine.reset();
    tp::app::stopServices();
    tp::assets::setRoot(previousAssets);
    fs::remove_all(dir);
  }

  /// Runs the sim loop up to `seconds` of game time, applying the script's due events.
  void runTo(double seconds) {
    while (engine->clock().time + kFrame / 2 < seconds) {
      for (const tp::app::SimEvent* e : script->due(engine->clock().frameCount + 1, engine->clock().unscaledTime + kFrame))
        tp::app::applySimEvent(*e);
      engine->step(kFrame);
    }
  }
  tp::GameObject& object(const std::string& path) {
    tp::GameObject* o = engine->activeScene().findByPath(path);
    if (!o) throw std::logic_error("no object at " + path);
    return *o;
  }
  std::string errors() {
    std::string out;
    for (auto& line : log.sink().lines)
      if (line.level == tp::LogLevel::Error) out += line.text + "\n";
    return out;
  }

  fs::path dir, previousAssets;
  tp::test::StrictLoads strict;
  tp::ScopedLogCapture log;
  std::unique_ptr<tp::Engine> engine;
  std::unique_ptr<tp::app::SimScript> script;
};

/// Walk forward into the shelf's zone, press the button, then walk right
/// into the placing zone and back out five times.
nlohmann::json chainScript() {
  nlohmann::json events = nlohmann::json::array();
  auto axis = [&](double at, const char* name, float value) {
    events.push_back({{"at", at}, {"axis", name}, {"value", value}});
  };
  axis(0.5, "Vertical", 1);
  axis(1.2, "Vertical", 0);
  events.push_back({{"at", 1.5}, {"click", "/HUD/Controls/ActionButton"}});
  for (int i = 0; i < 5; ++i) {
    const double start = 2 + 2.0 * i;
    axis(start, "Horizontal", 1);
    axis(start + 0.8, "Horizontal", 0);
    axis(start + 1.0, "Horizontal", -1);
    axis(start + 1.8, "Horizontal", 0);
  }
  return {{"events", events}};
}

TEST_F(ZoneChain, WalkingIntoTheZonesAndPressingTheButtonWinsTheLevelAtTheFifthPlacing) {
  script = std::make_unique<tp::app::SimScript>(tp::app::SimScript::parse(chainScript()));
  ASSERT_TRUE(tp::SceneManager::loadSceneNow("ZoneChain")) << errors();
  tp::GameObject& button = object("HUD/Controls/ActionButton");

  runTo(1.0);
  EXPECT_FALSE(button.activeSelf()) << "not in the zone yet";
  runTo(1.4);
  ASSERT_TRUE(button.activeSelf()) << "the walk reached the shelf's zone";
  EXPECT_EQ(object("HUD/Controls/ActionButton/Label").getComponent<tp::Text>()->text, "Take the books");
  EXPECT_TRUE(log.contains("c1"));

  runTo(1.6);
  EXPECT_TRUE(object("Books").activeSelf()) << "the click ran the zone's task";
  EXPECT_FALSE(button.activeSelf());
  runTo(2.0);
  EXPECT_TRUE(object("PlaceZone").activeSelf());

  GameManager& game = *GameManager::instance;
  for (int i = 1; i <= 4; ++i) {
    runTo(2 + 2.0 * i);
    EXPECT_EQ(game.triggerCount, i) << "placing " << i;
  }
  runTo(11.5);
  EXPECT_TRUE(log.contains("trigger4"));
  EXPECT_FALSE(object("HUD/WinPanel").activeSelf());
  runTo(16.5);
  EXPECT_FALSE(object("HUD/WinPanel").activeSelf()) << "the win waits for the congratulation";
  runTo(17.5);
  EXPECT_TRUE(object("HUD/WinPanel").activeSelf());
  EXPECT_EQ(game.triggerCount, 4);
  EXPECT_EQ(tp::PlayerPrefs::GetInt("UnlockedLevel"), 3) << "the next level unlocks";
  EXPECT_EQ(errors(), "");
}

}  // namespace
