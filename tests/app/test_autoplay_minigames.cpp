// SPDX-License-Identifier: MIT
// The autoplay bot plays each mini-game's test scene (tests/minigames/assets)
// to its finish by pointer paths it works out from the game's component: the
// pieces a tool must pass over, the button that fills a bar, the wound the
// healing tools go to, the blocks to tap.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/autoplay/autoplay_bot.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/reflect/assets.h"
#include "platform/reflect/scene_manager.h"
#include "platform/store/player_prefs.h"
#include "support/strict_loads.h"

namespace {

struct Game {
  const char* scene;
  const char* finished;  // an object the game's end shows
  const char* step;      // a step the bot logs on the way
};

class AutoplayMiniGames : public ::testing::TestWithParam<Game> {
 protected:
  AutoplayMiniGames() : previousAssets(tp::assets::root()) {
    tp::PlayerPrefs::useInMemory();
    tp::assets::setRoot(std::filesystem::absolute(previousAssets) / ".." / "tests" / "minigames" / "assets");
  }
  ~AutoplayMiniGames() override { tp::assets::setRoot(previousAssets); }

  std::filesystem::path previousAssets;
  tp::test::StrictLoads strict;
  tp::ScopedLogCapture log;
};

TEST_P(AutoplayMiniGames, TheBotPlaysTheGameToItsEnd) {
  const Game& g = GetParam();
  tp::Engine engine({3});
  ASSERT_TRUE(tp::SceneManager::loadSceneNow(g.scene));
  engine.step(1.0 / 60);
  tp::app::AutoplayBot bot(tp::app::AutoplayMode::Win, 3);
  auto finished = [&] {
    tp::GameObject* o = engine.activeScene().findByPath(g.finished);
    return o && o->activeInHierarchy();
  };
  for (int i = 0; i < 60 * 60 && !finished(); ++i) {
    bot.frame(engine.clock().unscaledTime);
    engine.step(1.0 / 60);
  }
  EXPECT_TRUE(finished()) << g.finished << " shows within a minute";
  EXPECT_TRUE(log.contains(g.step)) << g.step;
}

INSTANTIATE_TEST_SUITE_P(Scenes, AutoplayMiniGames,
                         ::testing::Values(Game{"RayCastTool", "/Canvas/Done", "autoplay: drag Tool over"},
                                           // Thin teeth seen close up: the tool must be aimed over each at its own depth.
                                           Game{"ZipTool", "/Canvas/Done", "autoplay: drag Tool over"},
                                           Game{"ContactTool", "/Canvas/Done", "autoplay: drag Tool over"},
                                           Game{"BladeTool", "/Canvas/Done", "autoplay: drag Tool over"},
                                           Game{"HealingGame", "/Canvas/Done", "autoplay: drag Btn1 onto"}),
                         [](const auto& info) { return std::string(info.param.scene); });

}  // namespace
