// SPDX-License-Identifier: MIT
// A scripted bot plays each mini-game's test scene to its finish through the
// sim loop, with pointer events only: a drag path over the pieces, holds and
// taps (the scripts in assets/scripts, which `trespass sim --script` runs too).
#include <string>

#include "app/sim_script.h"
#include "minigame_fixture.h"
#include "platform/reflect/scene_manager.h"

namespace minigametest {
namespace {

struct BotGame {
  const char* scene;
  int frames;  // how long the bot plays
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
  play(script, g.frames);
  EXPECT_TRUE(object("Canvas/Done").activeSelf()) << "the end event list ran";
  EXPECT_EQ(errors(), "");
}

INSTANTIATE_TEST_SUITE_P(Scenes, Bots,
                         ::testing::Values(BotGame{"RayCastTool", 420}, BotGame{"ContactTool", 480},
                                           BotGame{"BladeTool", 200}),
                         [](const auto& info) { return std::string(info.param.scene); });

}  // namespace
}  // namespace minigametest
