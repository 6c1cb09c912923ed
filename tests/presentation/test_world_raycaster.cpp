// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>

#include "platform/core/game_object.h"
#include "platform/render/camera.h"
#include "platform/ui/ui_events.h"
#include "presentation_fixture.h"

namespace {

using presentationtest::PresentationTest;

// The middle of the 1280 by 720 screen that the fixture below sets, so the two must change
// together.
constexpr glm::vec2 kCentre{640, 360};

struct PriorityCase {
  friend void PrintTo(const PriorityCase& c, std::ostream* os) { *os << c.label; }
  const char* label;
  // A complete JSON object with no trailing comma, as it is spliced in as the last entry of the
  // component list.
  std::string worldRaycaster;  // the world canvas's ray caster
  // Name of the panel under the winning canvas, not of the canvas itself.
  const char* winner;
};

class WorldCanvasPriority : public PresentationTest, public ::testing::WithParamInterface<PriorityCase> {
 protected:
  // The size is static camera state, set here so that it is in place before the test body loads
  // its scene.
  WorldCanvasPriority() { tp::Camera::setScreenSize({1280, 720}); }
};

/// A world-space canvas in front of the camera and a screen-space canvas,
/// each with an image over the middle of the screen.
TEST_P(WorldCanvasPriority, DecidesWhichCanvasTakesThePointer) {
  const PriorityCase& c = GetParam();
  // At scale 0.01 the 400 by 200 world canvas measures 4 by 2 units, 10 units along z. Both panels
  // lie under the tested point, so ranking alone decides the hit.
  loadObjects(R"([
    {"name": "Camera", "tag": "MainCamera", "components": [{"type": "Camera"}]},
    {"name": "World", "position": [0, 0, 10], "scale": [0.01, 0.01, 0.01], "components": [
      {"type": "Canvas", "renderMode": "WorldSpace"}, {"type": "RectTransform", "sizeDelta": [400, 200]}, )" +
              c.worldRaycaster + R"(],
     "children": [{"name": "WorldPanel", "components": [
       {"type": "RectTransform", "sizeDelta": [400, 200]}, {"type": "Image"}]}]},
    {"name": "Screen", "components": [
      {"type": "Canvas", "sortingOrder": 3}, {"type": "CanvasScaler", "referenceResolution": [1280, 720]},
      {"type": "GraphicRaycaster"}],
     "children": [{"name": "ScreenPanel", "components": [
       {"type": "RectTransform", "sizeDelta": [300, 300]}, {"type": "Image"}]}]}])");
  frame();
  tp::GameObject* hit = tp::UIEvents::objectAt(kCentre);
  // An assertion that ends the test here, because the next line dereferences the pointer.
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(hit->name(), c.winner);
  EXPECT_EQ(log.errorCount(), 0);
}

// The screen canvas has order 3 in every case. A world SortOrder of 4 beats it, while 2 and the
// default of 0 lose.
INSTANTIATE_TEST_SUITE_P(
    Cases, WorldCanvasPriority,
    ::testing::Values(
        PriorityCase{"AHigherSortOrderWinsOverTheScreenCanvas", R"({"type": "WorldRaycaster", "SortOrder": 4})", "WorldPanel"},
        PriorityCase{"ALowerSortOrderLoses", R"({"type": "WorldRaycaster", "SortOrder": 2})", "ScreenPanel"},
        PriorityCase{"WithoutASortOrderItRanksAtZeroAndLoses", R"({"type": "WorldRaycaster"})", "ScreenPanel"},
        PriorityCase{"APlainRaycasterRanksByItsCanvasAndLoses", R"({"type": "GraphicRaycaster"})", "ScreenPanel"}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
