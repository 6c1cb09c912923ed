// SPDX-License-Identifier: MIT
// A run of the shipped gameplay scene is a function of its seed and its inputs.
#include <cstdio>
#include <functional>

#include "app/sim_script.h"
#include "e2e_fixture.h"
#include "flow/level_facts.h"
#include "platform/core/game_object.h"
#include "platform/store/player_prefs.h"

namespace e2e {
namespace {

/// Pointer, click, key and axis inputs over the first seconds of a level.
const char* const kScript = R"({"events": [
  {"at": 1.0, "click": "/CutsceneCanvas/SkipButton"},
  {"at": 2.0, "pointer": "down", "x": 900, "y": 300},
  {"at": 2.2, "pointer": "move", "x": 1000, "y": 320},
  {"at": 2.4, "pointer": "up"},
  {"at": 2.5, "axis": "Vertical", "value": 1},
  {"at": 2.8, "axis": "Horizontal", "value": -1},
  {"at": 3.5, "axis": "Vertical", "value": 0},
  {"at": 3.5, "axis": "Horizontal", "value": 0},
  {"at": 3.6, "key": "Space", "down": true},
  {"at": 3.7, "key": "Space", "down": false},
  {"at": 4.0, "click": "/HUD/TopBar/PauseButton"},
  {"at": 4.5, "click": "/PanelCanvas/PausePanel/ResumeButton"}
]})";

class Determinism : public ShippedGame {
 protected:
  /// Plays level 2 for six seconds under the script; every frame adds its
  /// new log lines and the pose of every live object to the trace.
  std::string playTrace(std::uint32_t seed) {
    restart(seed);
    const size_t firstLine = log.sink().lines.size();
    tp::PlayerPrefs::SetInt("Activity", 2);
    EXPECT_TRUE(tp::SceneManager::loadSceneNow(kGamePlayScene)) << errors();
    tp::app::SimScript script = tp::app::SimScript::parse(nlohmann::json::parse(kScript));
    tp::app::LogWatch watch({});
    tp::app::SimChecks checks{watch};
    std::string trace;
    size_t line = firstLine;
    for (int f = 0; f < 360; ++f) {
      for (const tp::app::SimEvent* e : script.due(engine->clock().frameCount + 1, engine->clock().unscaledTime + kFrame))
        tp::app::applySimEvent(*e, checks);
      frame();
      const std::string stamp = std::to_string(engine->clock().frameCount) + " ";
      for (; line < log.sink().lines.size(); ++line) trace += stamp + log.sink().lines[line].text + "\n";
      for (tp::Scene* scene : engine->liveScenes())
        for (tp::GameObject* o : scene->allObjects()) trace += stamp + poseOf(*o) + "\n";
    }
    return trace;
  }
  static std::string poseOf(const tp::GameObject& o) {
    const glm::vec3 p = o.node().position();
    const glm::quat q = o.node().rotation();
    char numbers[160];
    std::snprintf(numbers, sizeof numbers, " %a %a %a %a %a %a %a", p.x, p.y, p.z, q.w, q.x, q.y, q.z);
    return o.node().path() + numbers;
  }
};

TEST_F(Determinism, TwoRunsOfTheGameplaySceneWithOneSeedAndScriptHashTheSame) {
  const std::string first = playTrace(7);
  const std::string second = playTrace(7);
  ASSERT_NE(first.find("\n360 Player "), std::string::npos) << "the trace holds no poses";
  EXPECT_EQ(std::hash<std::string>{}(first), std::hash<std::string>{}(second));
}

}  // namespace
}  // namespace e2e
