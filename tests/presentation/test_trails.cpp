// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/game_object.h"
#include "platform/core/node.h"
#include "platform/render/sprite_renderer.h"
#include "presentation/trails.h"
#include "presentation_fixture.h"

namespace {

using presentationtest::PresentationTest;

// Follows a chain of lit sprites through time and checks the brightness and colour of each one.
// trailScene builds a trail with two sprites per step, and colourOf reads one of them back by step
// and sprite number. The stepping test samples the middle of every wait against a table of what
// should be lit, including the return to the start. Two more tests cover a trail with no steps and
// one that is switched off and on again.
constexpr double kWait = 0.5;

/// A trail of one step per colour; both sprites of a step start in its colour.
std::string trailScene(const std::vector<glm::vec3>& colours) {
  // Collects the children as JSON text; a comma goes before every step but the first, so an empty
  // list still gives valid JSON.
  std::string steps;
  for (std::size_t k = 0; k < colours.size(); ++k) {
    const glm::vec3 c = colours[k];
    const std::string colour = "[" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ", 1]";
    const std::string sprite = R"({"type": "SpriteRenderer", "color": )" + colour + "}";
    steps += std::string(k ? ", " : "") + R"({"name": "Step)" + std::to_string(k) + R"(", "children": [
      {"name": "A", "components": [)" + sprite + R"(]}, {"name": "B", "components": [)" + sprite + "]}]}";
  }
  // The wait written here has to equal kWait, from which the tests work out their sampling times.
  return R"([{"name": "Trail", "components": [{"type": "Trails", "wait": 0.5}], "children": [)" + steps + "]}]";
}

// Sprite 0 is A; any other number reads B.
glm::vec4 colourOf(int step, int sprite) {
  return tp::test::componentAt<tp::SpriteRenderer>("Trail/Step" + std::to_string(step) + (sprite ? "/B" : "/A")).color;
}

struct TrailCase {
  friend void PrintTo(const TrailCase& c, std::ostream* os) { *os << c.label; }
  const char* label;
  std::vector<glm::vec3> colours;
  /// The lit (step, sprite) in each wait of the chain, from activation on.
  std::vector<std::pair<int, int>> lit;
};

class TrailStepping : public PresentationTest, public ::testing::WithParamInterface<TrailCase> {};

TEST_P(TrailStepping, LightsOneSpriteAtATimeAlongTheChainAndLoops) {
  const TrailCase& c = GetParam();
  loadObjects(trailScene(c.colours));
  const int steps = static_cast<int>(c.colours.size());
  const glm::vec3 first = c.colours[0];
  // Never goes back when the chain loops, since a step keeps the colour it was given on the first
  // lap.
  int furthestLit = 0;
  double now = 0;
  for (std::size_t phase = 0; phase < c.lit.size(); ++phase) {
    // Halfway through a wait, a frame more or less can't move the sample into the next one: phase
    // 0 is read at 0.25 s, phase 1 at 0.75 s.
    const double middle = kWait * (static_cast<double>(phase) + 0.5);
    // run takes a duration, not a point in time, so the time already played is subtracted.
    run(middle - now);
    now = middle;
    furthestLit = std::max(furthestLit, c.lit[phase].first);
    for (int k = 0; k < steps; ++k)
      for (int sprite = 0; sprite < 2; ++sprite) {
        const glm::vec4 seen = colourOf(k, sprite);
        const bool lit = c.lit[phase] == std::pair{k, sprite};
        // A step lit once takes the first step's colour; the others keep their own.
        const glm::vec3 rgb = k <= furthestLit ? first : c.colours[static_cast<std::size_t>(k)];
        // Exactly one sprite is at full alpha; the rest, its partner in the same step included,
        // are at 0.6.
        EXPECT_FLOAT_EQ(seen.a, lit ? 1.0f : 0.6f) << "wait " << phase << ", step " << k << ", sprite " << sprite;
        EXPECT_EQ(glm::vec3(seen), rgb) << "wait " << phase << ", step " << k << ", sprite " << sprite;
      }
  }
  EXPECT_EQ(log.errorCount(), 0);
}

// Three steps make a lap of six waits, so the seventh entry is (0, 0) again. At the third entry,
// (1, 0), both sprites of the green step must already be red, while the blue step is still blue.
INSTANTIATE_TEST_SUITE_P(
    Cases, TrailStepping,
    ::testing::Values(TrailCase{"ThreeSteps",
                                {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
                                {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1}, {0, 0}, {0, 1}, {1, 0}}},
                      TrailCase{"OneStepBlinksItsTwoSprites", {{1, 1, 0}}, {{0, 0}, {0, 1}, {0, 0}, {0, 1}, {0, 0}}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(PresentationTest, TrailsWithoutStepsEndsQuietly) {
  loadObjects(R"([{"name": "Trail", "components": [{"type": "Trails", "wait": 0.5}]}])");
  run(1);
  // With no children there is nothing to light, so the sequence must have ended by itself rather
  // than go on waiting.
  EXPECT_FALSE(component<Trails>("Trail").isSequenceRunning("StartTrails"));
  EXPECT_EQ(log.errorCount(), 0);
}

TEST_F(PresentationTest, TrailsStartsAgainAllDimmedWhenReactivated) {
  loadObjects(trailScene({{1, 0, 0}, {0, 1, 0}}));
  // 2.5 waits are 1.25 s, the middle of the third wait. By then the second step has turned from
  // green to red.
  run(kWait * 2.5);  // the second step's first sprite is lit
  ASSERT_FLOAT_EQ(colourOf(1, 0).a, 1);
  tp::GameObject& trail = object("Trail");
  trail.setActive(false);
  // A new first colour: the restarted chain takes it from the first step again.
  tp::test::componentAt<tp::SpriteRenderer>("Trail/Step0/A").color = {0, 0, 1, 1};
  // The colours are checked right after this call with no frame between, so dimming and lighting
  // the first sprite must happen during the activation.
  trail.setActive(true);
  EXPECT_EQ(colourOf(0, 0), glm::vec4(0, 0, 1, 1));
  EXPECT_EQ(colourOf(0, 1), glm::vec4(0, 0, 1, 0.6f)) << "dimmed in the colour of its first sprite";
  EXPECT_EQ(colourOf(1, 0), glm::vec4(1, 0, 0, 0.6f)) << "dimmed in the colour it was lit in";
  // Reaches the middle of the second wait counted from the reactivation, which shows that the
  // chain began anew and didn't resume at the second step.
  run(kWait * 1.5);
  EXPECT_EQ(colourOf(0, 1), glm::vec4(0, 0, 1, 1));
}

}  // namespace
