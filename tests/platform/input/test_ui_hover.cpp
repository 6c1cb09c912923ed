// SPDX-License-Identifier: MIT
// The UI hovered through the input step: only by a pointer that hovers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/reflect/scene_loader.h"
#include "platform/render/camera.h"
#include "platform/ui/pointer_handlers.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_system.h"
#include "support/strict_loads.h"

namespace tp {
namespace {

using Lines = std::vector<std::string>;

/// Records the hover events of its element as "enter" and "exit".
class HoverJournal : public Component, public PointerEnterHandler, public PointerExitHandler {
 public:
  Lines lines;
  void onPointerEnterUI(const UIPointerEvent&) override { lines.push_back("enter"); }
  void onPointerExitUI(const UIPointerEvent&) override { lines.push_back("exit"); }
};

/// A button of 200 x 200 over the bottom-left corner of the screen, where a
/// pointer never placed sits.
class UiHover : public ::testing::Test {
 protected:
  UiHover() {
    Camera::setScreenSize({1280, 720});
    engine.replaceActiveScene(SceneLoader::parse(Json::parse(R"({"objects": [
      {"name": "Canvas", "components": [{"type": "Canvas"},
        {"type": "CanvasScaler", "referenceResolution": [1280, 720]}, {"type": "GraphicRaycaster"}], "children": [
        {"name": "Button", "components": [{"type": "RectTransform", "anchoredPosition": [-540, -260], "sizeDelta": [200, 200]},
          {"type": "Image"}, {"type": "Button"}]}]}]})"),
                                                 "test", "UiHover"));
    GameObject& button = *engine.activeScene().findByPath("Canvas/Button");
    journal = &button.addComponent<HoverJournal>();
    selectable = button.getComponent<Selectable>();
    Input::state();  // the input step runs from the first frame, as in a game that reads input
  }
  /// One frame; the hover events it brought.
  Lines frame() {
    journal->lines.clear();
    engine.step(1.0 / 60);
    return journal->lines;
  }
  bool over() { return UISystem::get().isPointerOverUI(0); }

  static constexpr glm::vec2 kOnButton{100, 100};
  test::StrictLoads strict;
  ScopedLogCapture log;
  Engine engine;
  HoverJournal* journal = nullptr;
  Selectable* selectable = nullptr;
};

TEST_F(UiHover, APointerNeverPlacedIsOverNothingUntilItIsPlaced) {
  for (int i = 0; i < 3; ++i) EXPECT_EQ(frame(), Lines{}) << "frame " << i;
  EXPECT_FALSE(over());
  EXPECT_EQ(selectable->state(), Selectable::State::Normal);
  Input::setPointer(kOnButton);
  EXPECT_EQ(frame(), Lines{"enter"});
  EXPECT_TRUE(over());
  EXPECT_EQ(selectable->state(), Selectable::State::Highlighted);
  EXPECT_EQ(frame(), Lines{});
}

TEST_F(UiHover, APointerPlacedAtTheOriginHoversWhatIsThere) {
  frame();
  Input::setPointer({0, 0});  // placed, though where it rested unplaced
  EXPECT_EQ(frame(), Lines{"enter"});
}

TEST_F(UiHover, ALiftedFingerLeavesTheButtonItLiftedOn) {
  Input::touchDown(3, kOnButton);
  EXPECT_EQ(frame(), Lines{"enter"});
  Input::touchUp(3, kOnButton);
  EXPECT_EQ(frame(), Lines{}) << "the lift itself is still over the button";
  EXPECT_EQ(frame(), Lines{"exit"});
  EXPECT_FALSE(over());
  EXPECT_EQ(selectable->state(), Selectable::State::Normal) << "no highlight left behind";
  EXPECT_EQ(frame(), Lines{});
  Input::touchDown(4, kOnButton);
  EXPECT_EQ(frame(), Lines{"enter"}) << "the next touch hovers again";
}

TEST_F(UiHover, APressWithThePointerNeverPlacedStillReachesTheUi) {
  Input::pressPointer();  // at the origin, over the button
  EXPECT_EQ(frame(), Lines{"enter"});
  EXPECT_TRUE(UISystem::get().takesPointer(0));
  Input::releasePointer();
  frame();
}

}  // namespace
}  // namespace tp
