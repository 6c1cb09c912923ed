// SPDX-License-Identifier: MIT
// A scripted bot plays each mini-game's test scene to its finish through the
// sim loop, with pointer events only: a drag path over the pieces, holds and
// taps (the scripts in assets/scripts, which `trespass sim --script` runs too).
#include <algorithm>
#include <string>
#include <vector>

#include "flow/game_manager.h"

#include "app/sim_script.h"
#include "minigame_fixture.h"
#include "platform/reflect/scene_manager.h"

namespace minigametest {
namespace {

struct BotGame {
  const char* scene;
  std::vector<std::string> shown;  // objects the finish shows, besides Canvas/Done
  int triggerCount;                // the level's count at the end; -1: no GameManager
  const char* logLine;             // a debug line the game writes on the way
};

class Bots : public MiniGameTest, public ::testing::WithParamInterface<BotGame> {
 protected:
  /// Runs the sim loop for `n` frames, applying the script's due events first.
  void play(tp::app::SimScript& script, int n) {
    for (int i = 0; i < n; ++i) {
      for (const tp::app::SimEvent* e : script.due(engine.clock().frameCount + 1, engine.clock().unscaledTime + kFrame))
        EXPECT_TRUE(tp::app::applySimEvent(*e)) << e->describe();
      frame();
    }
  }
  std::string errors() {
    std::string out;
    for (auto& line : log.sink().lines)
      if (line.level == tp::LogLevel::Error) out += line.text + "\n";
    return out;
  }
};

TEST_P(Bots, TheBotPlaysTheGameToItsFinishWithPointerEventsOnly) {
  const BotGame& g = GetParam();
  ASSERT_TRUE(tp::SceneManager::loadSceneNow(g.scene)) << errors();
  frame();
  auto script = tp::app::SimScript::load(std::filesystem::path(TP_MINIGAME_ASSETS) / "scripts" / (std::string(g.scene) + ".json"));
  for (const auto& e : script.events())
    ASSERT_TRUE(e.kind == tp::app::SimEvent::Kind::PointerDown || e.kind == tp::app::SimEvent::Kind::PointerMove ||
                e.kind == tp::app::SimEvent::Kind::PointerUp || e.kind == tp::app::SimEvent::Kind::Click ||
                e.kind == tp::app::SimEvent::Kind::TouchDown || e.kind == tp::app::SimEvent::Kind::TouchMove ||
                e.kind == tp::app::SimEvent::Kind::TouchUp)
        << e.describe() << ": the bot only points";
  long long last = 0;
  for (const auto& e : script.events()) last = std::max(last, e.frame.value_or(0));
  play(script, static_cast<int>(last) + 120);  // two seconds for the last step to play out
  EXPECT_TRUE(object("Canvas/Done").activeSelf()) << "the end event list ran";
  for (const std::string& path : g.shown) EXPECT_TRUE(object(path).activeSelf()) << path;
  if (g.triggerCount >= 0) {
    EXPECT_EQ(GameManager::instance->triggerCount, g.triggerCount);
  }
  EXPECT_TRUE(log.contains(g.logLine)) << g.logLine;
  EXPECT_EQ(errors(), "");
}

INSTANTIATE_TEST_SUITE_P(Scenes, Bots,
                         ::testing::Values(BotGame{"RayCastTool", {"Canvas/Finish"}, -1, "triggered"},
                                           BotGame{"ContactTool", {"Canvas/Finish"}, -1, "sim: touch down finger 2"},
                                           BotGame{"BladeTool", {"Canvas/Finish"}, -1, "enter"},
                                           BotGame{"HealingGame", {"Patient/B1", "Patient/B2", "Patient/B3"}, 4, "0.98"},
                                           BotGame{"HoldTasks",
                                                   {"Canvas/Brushed", "Canvas/Smile!", "Canvas/Washed", "Canvas/Shiny!",
                                                    "ScanningCustomer"},
                                                   -1, "Worm"}),
                         [](const auto& info) { return std::string(info.param.scene); });

}  // namespace
}  // namespace minigametest
