// SPDX-License-Identifier: MIT
#include "ui_fixture.h"

namespace tp::test {
namespace {

using Journal = std::vector<std::string>;

class Drag : public UiTest {
 protected:
  /// Source (left, with a child label over it that handles nothing) and Target (right).
  void loadTwo() {
    Json label = element("Label", {0, 0}, {100, 40}, Json{{"type", "Image"}});
    load({canvas("Canvas", {element("Source", {-200, 0}, {200, 100}, {{{"type", "Image"}}, {{"type", "UiProbe"}}}, label),
                            element("Target", {200, 0}, {200, 100}, {{{"type", "Image"}}, {{"type", "UiProbe"}}})})});
  }
  const glm::vec2 source{440, 360}, target{840, 360};
};

TEST_F(Drag, DraggingOntoAnotherElementSendsTheFullSequence) {
  loadTwo();
  UIEvents::pointerDown(source);                  // on the label: it bubbles up to Source
  UIEvents::pointerMove(source + glm::vec2(5, 0));  // within the drag threshold
  UIEvents::pointerMove(source + glm::vec2(30, 0));
  UIEvents::pointerMove(target);
  UIEvents::pointerUp(target);
  EXPECT_EQ(UiProbe::journal(), (Journal{"Source.enter", "Source.down", "Source.beginDrag", "Source.drag",
                                         "Source.exit", "Target.enter", "Source.drag", "Source.up", "Target.drop",
                                         "Source.endDrag"}));
}

TEST_F(Drag, DragEventsCarryThePointerPosition) {
  loadTwo();
  UIEvents::pointerDown(source);
  UIEvents::pointerMove({600, 500});
  EXPECT_EQ(get<UiProbe>("Canvas/Source").lastDrag, glm::vec2(600, 500));
}

TEST_F(Drag, ADragThatStaysOnTheElementStillClicksAndDropsOnItself) {
  loadTwo();
  UIEvents::pointerDown(source);
  UIEvents::pointerMove(source + glm::vec2(40, 20));
  UIEvents::pointerUp(source + glm::vec2(40, 20));
  EXPECT_EQ(UiProbe::journal(), (Journal{"Source.enter", "Source.down", "Source.beginDrag", "Source.drag", "Source.up",
                                         "Source.click", "Source.drop", "Source.endDrag"}));
}

TEST_F(Drag, MovingLessThanTheThresholdIsNoDrag) {
  loadTwo();
  UIEvents::pointerDown(source);
  UIEvents::pointerMove(source + glm::vec2(6, 6));
  UIEvents::pointerUp(source + glm::vec2(6, 6));
  EXPECT_EQ(UiProbe::journal(), (Journal{"Source.enter", "Source.down", "Source.up", "Source.click"}));
}

/// Takes only the press and release; drags go to a parent that handles them.
class PressOnly : public Component, public PointerDownHandler, public PointerUpHandler {
 public:
  void onPointerDownUI(const UIPointerEvent&) override { UiProbe::journal().push_back(gameObject().name() + ".down"); }
  void onPointerUpUI(const UIPointerEvent&) override { UiProbe::journal().push_back(gameObject().name() + ".up"); }
  static void bind(Binder<PressOnly>&) {}
};
TP_REGISTER_COMPONENT(PressOnly);

TEST_F(Drag, AnEventPassesUpToTheFirstObjectThatHandlesIt) {
  Json child = element("Child", {0, 0}, {100, 50}, {{{"type", "Image"}}, {{"type", "PressOnly"}}});
  load({canvas("Canvas", element("Parent", {0, 0}, {300, 200}, {{{"type", "Image"}}, {{"type", "UiProbe"}}}, child))});
  UIEvents::pointerDown({640, 360});
  UIEvents::pointerMove({700, 360});
  UIEvents::pointerUp({700, 360});
  // The press is the child's; the drag starts at the parent, which ends the child's press early.
  EXPECT_EQ(UiProbe::journal(), (Journal{"Parent.enter", "Child.down", "Parent.beginDrag", "Child.up", "Parent.drag",
                                         "Parent.drop", "Parent.endDrag"}));
}

}  // namespace
}  // namespace tp::test
