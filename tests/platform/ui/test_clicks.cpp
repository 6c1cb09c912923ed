// SPDX-License-Identifier: MIT
#include "ui_fixture.h"

#include "platform/ui/graphic_raycaster.h"

namespace tp::test {
namespace {

using Hits = std::vector<std::string>;
// The middle of the 1280 x 720 screen: an element placed at {0, 0} under the canvas has its centre
// here, so a tap at this point meets it.
const glm::vec2 kCentre{640, 360};

class Clicks : public UiTest {};

TEST_F(Clicks, AClickReachesOnlyTheTopmostOfTwoOverlappingButtons) {
  // Later siblings are drawn over earlier ones.
  for (auto [first, second] : {std::pair{"A", "B"}, std::pair{"B", "A"}}) {
    // The hit list outlives one pass of the loop, so it is emptied or the second order would also
    // see the first one's click.
    ClickCounter::hits().clear();
    // The first button spans x 540 to 740 and the second 590 to 790, so x 640 lies on both.
    load({canvas("Canvas", {button(first, {0, 0}, {200, 100}), button(second, {50, 0}, {200, 100})})});
    tap(kCentre);
    EXPECT_EQ(ClickCounter::hits(), Hits{second}) << first << " then " << second;
  }
}

struct BlockCase {
  friend void PrintTo(const BlockCase& c, std::ostream* os) { *os << c.label; }
  const char* label;
  Json topButton;   // extra Button fields of the upper button
  Json group;       // fields of the CanvasGroup above the upper button
  Json topImage;    // fields of the upper button's Image
  Hits expected;
};

class WhoGetsTheClick : public UiTest, public ::testing::WithParamInterface<BlockCase> {};

// Bottom and Top fill the same rectangle, so what decides the outcome is the setting that a case
// merges into Top's button, its image or the group above it.
TEST_P(WhoGetsTheClick, OverlappingButtonsUnderACanvasGroup) {
  const BlockCase& c = GetParam();
  Json top = button("Top", {0, 0}, {200, 100}, c.topButton);
  // Index 1 relies on button() listing its Image second; in another order the fields would land on
  // a different component.
  merge(top["components"][1], c.topImage);
  // The group has no size and no graphic of its own, so it takes no ray itself and matters through
  // its CanvasGroup.
  Json group = element("Group", {0, 0}, {0, 0}, Json{{"type", "CanvasGroup"}}, top);
  merge(group["components"][1], c.group);
  load({canvas("Canvas", {button("Bottom", {0, 0}, {200, 100}), group})});
  tap(kCentre);
  EXPECT_EQ(ClickCounter::hits(), c.expected);
}

// Two kinds of refusal differ: an upper button that is not interactable swallows the click and the
// list stays empty, while one that rays pass through leaves it to Bottom. The lambda turns each
// label into the test's name, so labels must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, WhoGetsTheClick,
    ::testing::Values(BlockCase{"plain", {}, {}, {}, {"Top"}},
                      // A button that is not interactable still blocks: the click goes nowhere.
                      BlockCase{"topNotInteractable", {{"interactable", false}}, {}, {}, {}},
                      BlockCase{"groupNotInteractable", {}, {{"interactable", false}}, {}, {}},
                      // Alpha is only looks: an invisible button still takes the click.
                      BlockCase{"groupAlphaZero", {}, {{"alpha", 0.0}}, {}, {"Top"}},
                      BlockCase{"groupLetsRaysThrough", {}, {{"blocksRaycasts", false}}, {}, {"Bottom"}},
                      BlockCase{"alphaZeroAndRaysThrough", {}, {{"alpha", 0.0}, {"blocksRaycasts", false}}, {}, {"Bottom"}},
                      BlockCase{"topImageNotARaycastTarget", {}, {}, {{"raycastTarget", false}}, {"Bottom"}},
                      BlockCase{"disabledGroupHasNoEffect", {}, {{"enabled", false}, {"blocksRaycasts", false}}, {}, {"Top"}}),
    [](const auto& info) { return std::string(info.param.label); });

// A click needs a press and a release on the button with no departure in between. The three
// gestures share one hit list, so the single B at the end also proves that the first two added
// nothing.
TEST_F(Clicks, ReleasingAfterLeavingTheButtonDoesNotClick) {
  load({canvas("Canvas", {button("B", {0, 0}, {200, 100})})});
  UIEvents::pointerDown(kCentre);
  UIEvents::pointerMove(kCentre + glm::vec2(300, 0));  // off the button
  UIEvents::pointerMove(kCentre);                       // and back
  UIEvents::pointerUp(kCentre);
  EXPECT_TRUE(ClickCounter::hits().empty());

  UIEvents::pointerDown(kCentre + glm::vec2(300, 0));  // pressed beside it, released on it
  UIEvents::pointerUp(kCentre);
  EXPECT_TRUE(ClickCounter::hits().empty());

  UIEvents::pointerDown(kCentre);  // moving inside it is fine
  // Ends at {700, 380}, still within the button's 540 to 740 by 310 to 410.
  UIEvents::pointerMove(kCentre + glm::vec2(60, 20));
  UIEvents::pointerUp(kCentre + glm::vec2(60, 20));
  EXPECT_EQ(ClickCounter::hits(), Hits{"B"});
}

TEST_F(Clicks, ClickByObjectDeliversWhatATapDelivers) {
  load({canvas("Canvas", {element("P", {0, 0}, {200, 100}, {{{"type", "Image"}}, {{"type", "UiProbe"}}})})});
  tap(kCentre);
  UIEvents::pointerMove({5, 5});  // away, so that the real pointer leaves too
  std::vector<std::string> real = UiProbe::journal();
  UiProbe::journal().clear();

  EXPECT_TRUE(UIEvents::click(object("Canvas/P")));
  EXPECT_EQ(UiProbe::journal(), real);
  // Comparing the two runs alone would also pass if both were empty, so the sequence itself is
  // pinned here.
  EXPECT_EQ(real, (std::vector<std::string>{"P.enter", "P.down", "P.up", "P.click", "P.exit"}));
}

TEST_F(Clicks, ClickByObjectRespectsInteractableAndActivity) {
  load({canvas("Canvas", {button("Off", {-300, 0}, {200, 100}, {{"interactable", false}}),
                          button("On", {300, 0}, {200, 100})})});
  ScopedLogCapture log;
  // A refused click returns false and logs the object's path, and the button hears nothing.
  EXPECT_FALSE(UIEvents::click(object("Canvas/Off")));
  EXPECT_TRUE(log.contains("'Canvas/Off'"));
  EXPECT_TRUE(ClickCounter::hits().empty());

  object("Canvas/On").setActive(false);
  EXPECT_FALSE(UIEvents::click(object("Canvas/On")));
  EXPECT_TRUE(log.contains("inactive"));
  EXPECT_TRUE(ClickCounter::hits().empty());

  object("Canvas/On").setActive(true);
  // Written straight to the field with no frame in between: the next click must read the current
  // value.
  get<Button>("Canvas/Off").interactable = true;
  EXPECT_TRUE(UIEvents::click(object("Canvas/Off")));
  EXPECT_TRUE(UIEvents::click(object("Canvas/On")));
  EXPECT_EQ(ClickCounter::hits(), (Hits{"Off", "On"}));
}

TEST_F(Clicks, ClickByObjectReachesAButtonThatAnotherElementCovers) {
  // The sim names the button; what lies over it on screen does not matter.
  load({canvas("Canvas", {button("Under", {0, 0}, {200, 100}), element("Cover", {0, 0}, {400, 400}, {{{"type", "Image"}}})})});
  // Cover spans 440 to 840 by 160 to 560 and handles nothing, yet its Image stops the ray; being a
  // sibling of Under, it does not pass the click on to it.
  tap(kCentre);
  EXPECT_TRUE(ClickCounter::hits().empty());
  EXPECT_TRUE(UIEvents::click(object("Canvas/Under")));
  EXPECT_EQ(ClickCounter::hits(), Hits{"Under"});
}

/// A ray caster whose priority is set by the scene (as a game's world-canvas caster does).
class PriorityRaycaster : public GraphicRaycaster {
 public:
  int priority = 0;
  // Stands in for the canvas's sorting order when casters are compared: with priority -10, A at
  // order 5 loses to B at order 0.
  int sortOrderPriority() const override { return priority; }
  static void bind(Binder<PriorityRaycaster>& b) {
    bindRaycaster(b);
    b.field("priority", &PriorityRaycaster::priority);
  }
};
TP_REGISTER_COMPONENT(PriorityRaycaster);

struct SortCase {
  friend void PrintTo(const SortCase& c, std::ostream* os) { *os << c.label; }
  const char* label;
  int orderA, orderB;
  Json raycasterA;  // replaces A's GraphicRaycaster when set
  std::string expected;
};

class CanvasSortOrder : public UiTest, public ::testing::WithParamInterface<SortCase> {};

TEST_P(CanvasSortOrder, DecidesWhichCanvasTakesTheClick) {
  const SortCase& c = GetParam();
  Json a = canvas("CanvasA", {button("A", {0, 0}, {200, 100})}, c.orderA);
  // Index 2 is where canvas() puts its raycaster. It is replaced, not added to, so that A has one
  // caster; a null row keeps the default.
  if (!c.raycasterA.is_null()) a["components"][2] = c.raycasterA;
  load({a, canvas("CanvasB", {button("B", {0, 0}, {200, 100})}, c.orderB)});
  tap(kCentre);
  EXPECT_EQ(ClickCounter::hits(), Hits{c.expected});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CanvasSortOrder,
    ::testing::Values(SortCase{"higherOrderWins", 3, 1, nullptr, "A"}, SortCase{"lowerOrderLoses", -1, 0, nullptr, "B"},
                      SortCase{"equalOrdersLaterCanvasWins", 0, 0, nullptr, "B"},
                      SortCase{"raycasterPriorityOverridesOrder", 5, 0,
                               {{"type", "PriorityRaycaster"}, {"priority", -10}}, "B"},
                      SortCase{"raycasterPriorityRaisesCanvas", -5, 0,
                               {{"type", "PriorityRaycaster"}, {"priority", 10}}, "A"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(Clicks, ACanvasWithoutRaycasterTakesNoClicks) {
  Json c = canvas("Canvas", {button("B", {0, 0}, {200, 100})});
  c["components"].erase(2);
  load({c});
  tap(kCentre);
  EXPECT_TRUE(ClickCounter::hits().empty());
  // A lookup by position goes through the raycaster too, so it finds nothing either.
  EXPECT_EQ(UIEvents::objectAt(kCentre), nullptr);
}

TEST_F(Clicks, TheInputStepHandsThePointerToTheUi) {
  load({canvas("Canvas", {button("B", {0, 0}, {200, 100})})});
  ASSERT_TRUE(uiPointerHandler());
  // A press and release within one frame over the button: the UI takes it and clicks.
  PointerFrame press{kCentre, {0, 0}, true, false, true};
  EXPECT_TRUE(uiPointerHandler()(press));
  EXPECT_EQ(ClickCounter::hits(), Hits{"B"});
  // Over nothing the pointer is left to the 3D world.
  PointerFrame elsewhere{{10, 10}, {0, 0}, true, true, false};
  EXPECT_FALSE(uiPointerHandler()(elsewhere));
  // A hold that began outside the UI stays outside it, even over the button.
  PointerFrame held{kCentre, {630, 350}, false, true, false};
  // The press at {10, 10} settled who owns the gesture, and that choice holds across frames until
  // the release, which therefore adds no second B.
  EXPECT_FALSE(uiPointerHandler()(held));
  PointerFrame release{kCentre, {0, 0}, false, false, true};
  EXPECT_FALSE(uiPointerHandler()(release));
  EXPECT_EQ(ClickCounter::hits(), Hits{"B"});
}

TEST_F(Clicks, AWorldSpaceCanvasIsHitThroughTheMainCamera) {
  Json cam = {{"name", "Cam"}, {"tag", "MainCamera"}, {"components", {{{"type", "Camera"}}}}};
  // A scale of 0.01 makes the 400 x 200 canvas 4 x 2 world units, 10 units along z.
  Json world = {{"name", "World"},
                {"position", {0, 0, 10}},
                {"scale", {0.01, 0.01, 0.01}},
                {"components",
                 {{{"type", "Canvas"}, {"renderMode", "WorldSpace"}},
                  {{"type", "RectTransform"}, {"sizeDelta", {400, 200}}},
                  {{"type", "GraphicRaycaster"}}}},
                {"children", {button("W", {0, 0}, {400, 200})}}};
  load({cam, world});
  tap(kCentre);
  EXPECT_EQ(ClickCounter::hits(), Hits{"W"});
  tap({20, 20});
  EXPECT_EQ(ClickCounter::hits(), Hits{"W"});
  Rect r = get<RectTransform>("World/W").screenRect();
  EXPECT_NEAR(r.center().x, 640, 0.5);
  EXPECT_NEAR(r.center().y, 360, 0.5);
}

TEST_F(Clicks, AnEventTriggerRunsItsListsForAHoldButton) {
  // Builds a list of one call; the argument tells which list ran, 1 for the press and 2 for the
  // release.
  auto record = [](float v) {
    return Json::array({{{"target", "Hold"}, {"component", "ValueProbe"}, {"op", "Record"}, {"arg", v}}});
  };
  Json trigger = {{"type", "EventTrigger"}, {"onPointerDown", record(1)}, {"onPointerUp", record(2)}};
  load({canvas("Canvas", element("Hold", {0, 0}, {200, 100}, {{{"type", "Image"}}, trigger, {{"type", "ValueProbe"}}}))});
  UIEvents::pointerDown(kCentre);
  EXPECT_EQ(get<ValueProbe>("Canvas/Hold").values, std::vector<float>{1});
  UIEvents::pointerUp(kCentre + glm::vec2(500, 0));  // released elsewhere: still its release
  EXPECT_EQ(get<ValueProbe>("Canvas/Hold").values, (std::vector<float>{1, 2}));
}

}  // namespace
}  // namespace tp::test
