// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "recorder.h"

namespace tp::test {
namespace {

/// Stands in for a UI element: a fixed rectangle in canvas pixels.
class FakeElement : public Component, public CanvasRectSource {
 public:
  // Two opposite corners, not a corner and a size: the element covers x = 100..200 and y =
  // 100..150.
  CanvasRect r{{100, 100}, {200, 150}};
  CanvasRect canvasRect() const override { return r; }
};

class Trigger2D : public ::testing::Test {
 protected:
  Engine engine;
  GameObject& tool = GameObject::create("Tool");
  GameObject& wound = GameObject::create("Wound");
  BoxCollider2D* toolBox = nullptr;

  // The tool has an explicit size centred on its node, while the wound's box has none and falls
  // back on the element beside it. Only the wound is a trigger, which is enough for the pair to
  // report.
  void SetUp() override {
    tool.node().setPosition({0, 0, 0});
    toolBox = &tool.addComponent<BoxCollider2D>();
    toolBox->size = {40, 40};
    tool.addComponent<ContactRecorder>();
    wound.addComponent<FakeElement>();
    wound.addComponent<BoxCollider2D>().isTrigger = true;  // takes the element's rectangle
    wound.addComponent<ContactRecorder>();
  }
  Lines dragTo(float x, float y) {
    tool.node().setPosition({x, y, 0});
    return steps(engine);
  }
};

TEST_F(Trigger2D, DraggedRectangleEntersStaysAndLeavesAnotherOne) {
  EXPECT_EQ(dragTo(0, 0), Lines{});
  // The 40 px tool spans 70..110 on both axes here and so overlaps the wound's corner by 10 px. At
  // x = 300 it starts at 280, well past the wound's right edge at 200.
  EXPECT_EQ(dragTo(90, 90), (Lines{"Tool.enter2D(Wound)", "Wound.enter2D(Tool)"}));
  EXPECT_EQ(dragTo(150, 120), (Lines{"Tool.stay2D(Wound)", "Wound.stay2D(Tool)"}));
  EXPECT_EQ(dragTo(300, 120), (Lines{"Tool.exit2D(Wound)", "Wound.exit2D(Tool)"}));
}

TEST_F(Trigger2D, EdgesTouchingDoNotOverlap) {
  EXPECT_EQ(dragTo(80, 125), Lines{});  // tool spans 60..100, the wound starts at 100
  // One pixel further the tool ends at 101 and overlaps. The two lines are one enter for each
  // object.
  EXPECT_EQ(dragTo(81, 125).size(), 2u);
}

TEST_F(Trigger2D, DisabledColliderEndsSilentlyAndEntersAgainWhenEnabled) {
  dragTo(150, 120);
  toolBox->setEnabled(false);
  // The tool stays over the wound the whole time, so the silence comes from the switch alone.
  EXPECT_EQ(dragTo(150, 121), Lines{});
  toolBox->setEnabled(true);
  EXPECT_EQ(dragTo(150, 122), (Lines{"Tool.enter2D(Wound)", "Wound.enter2D(Tool)"}));
}

TEST_F(Trigger2D, TwoSolidRectanglesReportNothing) {
  wound.getComponent<BoxCollider2D>()->isTrigger = false;
  EXPECT_EQ(dragTo(150, 120), Lines{});
}

TEST_F(Trigger2D, ScaleAndOffsetPlaceTheExplicitBox) {
  tool.node().setLocalScale({2, 2, 1});
  // The scale doubles the 40 px size but not the offset. At x = 130 the centre is at 30 and the
  // box spans -10..70, short of the wound at 100.
  toolBox->offset = {-100, 0};
  // An 80 x 80 box centred 100 px left of the node: at 165 it spans 25..105.
  EXPECT_EQ(dragTo(130, 125), Lines{});
  EXPECT_EQ(dragTo(165, 125).size(), 2u);
}

TEST_F(Trigger2D, BoxWithoutSizeOrElementIsLoggedOnceAndIgnored) {
  ScopedLogCapture log;
  GameObject& bare = GameObject::create("Bare");
  bare.addComponent<BoxCollider2D>().isTrigger = true;
  bare.addComponent<ContactRecorder>();
  EXPECT_EQ(dragTo(150, 120).size(), 2u);  // the others go on
  steps(engine, 3);
  // Four steps have run, and the bare box was reported in only one of them.
  EXPECT_EQ(log.count("BoxCollider2D on 'Bare'"), 1);
}

}  // namespace
}  // namespace tp::test
