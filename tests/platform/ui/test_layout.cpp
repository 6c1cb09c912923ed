// SPDX-License-Identifier: MIT
#include "ui_fixture.h"

namespace tp::test {
namespace {

class Layout : public UiTest {
 protected:
  /// Elements anchored four ways on a canvas laid out for 1280 x 720, scaled by width.
  void loadAnchored() {
    Json topRight = {{"name", "TopRight"},
                     {"components",
                      {{{"type", "RectTransform"},
                        {"anchorMin", {1, 1}},
                        {"anchorMax", {1, 1}},
                        {"pivot", {1, 1}},
                        {"anchoredPosition", {-20, -20}},
                        {"sizeDelta", {100, 50}}},
                       {{"type", "Image"}}}}};
    Json child = {{"name", "LeftHalf"},
                  {"components",
                   {{{"type", "RectTransform"},
                     {"anchorMin", {0, 0}},
                     {"anchorMax", {0.5, 1}},
                     {"pivot", {0, 0}},
                     {"sizeDelta", {0, 0}}}}}};
    Json bar = {{"name", "BottomBar"},
                {"components",
                 {{{"type", "RectTransform"},
                   {"anchorMin", {0, 0}},
                   {"anchorMax", {1, 0}},
                   {"pivot", {0.5, 0}},
                   {"anchoredPosition", {0, 10}},
                   {"sizeDelta", {-40, 30}}}}},
                {"children", {child}}};
    load({canvas("Canvas", {topRight, bar, element("Centre", {100, 0}, {200, 100})})});
  }
  Rect screenRectOf(const std::string& path) { return get<RectTransform>(path).screenRect(); }
};

struct ScreenCase {
  glm::vec2 screen;
  Rect topRight, bottomBar, leftHalf, centre;
  friend void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.screen.x << "x" << c.screen.y; }
};

class LayoutAtScreenSize : public Layout, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(LayoutAtScreenSize, AnchoredRectanglesFollowTheScreen) {
  loadAnchored();
  // The screen changes after the scene is laid out: everything follows.
  Camera::setScreenSize(GetParam().screen);
  engine.step(1.0 / 60);
  const ScreenCase& c = GetParam();
  EXPECT_EQ(screenRectOf("Canvas/TopRight"), c.topRight);
  EXPECT_EQ(screenRectOf("Canvas/BottomBar"), c.bottomBar);
  EXPECT_EQ(screenRectOf("Canvas/BottomBar/LeftHalf"), c.leftHalf);
  EXPECT_EQ(screenRectOf("Canvas/Centre"), c.centre);
}

// Scale by width: 1 at 1280, 1.5 at 1920, 2 at 2560 (the canvas is then 1280 x 360 units).
INSTANTIATE_TEST_SUITE_P(Sizes, LayoutAtScreenSize,
                         ::testing::Values(ScreenCase{{1280, 720},
                                                      {{1160, 650}, {1260, 700}},
                                                      {{20, 10}, {1260, 40}},
                                                      {{20, 10}, {640, 40}},
                                                      {{640, 310}, {840, 410}}},
                                           ScreenCase{{1920, 1080},
                                                      {{1740, 975}, {1890, 1050}},
                                                      {{30, 15}, {1890, 60}},
                                                      {{30, 15}, {960, 60}},
                                                      {{960, 465}, {1260, 615}}},
                                           ScreenCase{{2560, 720},
                                                      {{2320, 580}, {2520, 680}},
                                                      {{40, 20}, {2520, 80}},
                                                      {{40, 20}, {1280, 80}},
                                                      {{1280, 260}, {1680, 460}}}));

TEST_F(Layout, MatchingHeightScalesByTheScreenHeight) {
  load({canvas("Canvas", {element("Box", {0, 0}, {100, 100})}, 0, 1.0f)});
  Camera::setScreenSize({2560, 720});  // width x2, height x1
  EXPECT_EQ(screenRectOf("Canvas/Box"), (Rect{{1230, 310}, {1330, 410}}));
  Camera::setScreenSize({1280, 1440});
  EXPECT_EQ(screenRectOf("Canvas/Box"), (Rect{{540, 620}, {740, 820}}));
}

TEST_F(Layout, MovingTheNodeMovesTheElementInScreenPixels) {
  load({canvas("Canvas", {element("Box", {0, 0}, {100, 50})})});
  GameObject& box = object("Canvas/Box");
  box.node().setPosition({100, 200, 0});  // as a dragged tool does
  EXPECT_EQ(screenRectOf("Canvas/Box"), (Rect{{50, 175}, {150, 225}}));
  EXPECT_EQ(get<RectTransform>("Canvas/Box").anchoredPosition(), glm::vec2(-540, -160));
  // The element keeps its place relative to its anchors when the screen changes.
  Camera::setScreenSize({2560, 1440});
  engine.step(1.0 / 60);
  EXPECT_EQ(glm::vec2(box.node().position()), glm::vec2(1280 - 1080, 720 - 320));
  EXPECT_EQ(get<RectTransform>("Canvas/Box").anchoredPosition(), glm::vec2(-540, -160));
}

TEST_F(Layout, ChangingAnchorsKeepsTheAnchoredPosition) {
  load({canvas("Canvas", {element("Box", {10, 20}, {100, 50})})});
  RectTransform& rt = get<RectTransform>("Canvas/Box");
  rt.setAnchorMin({0, 0});
  rt.setAnchorMax({0, 0});
  EXPECT_EQ(rt.anchoredPosition(), glm::vec2(10, 20));
  EXPECT_EQ(rt.screenRect(), (Rect{{-40, -5}, {60, 45}}));
  rt.setSize({300, 10});
  EXPECT_EQ(rt.screenRect(), (Rect{{-140, 15}, {160, 25}}));
}

TEST_F(Layout, ElementsAddedInCodeGetARectangle) {
  load({canvas("Canvas", Json::array())});
  GameObject& o = GameObject::create("Made", &object("Canvas").node());
  auto& image = o.addComponent<Image>();
  RectTransform& rt = image.rectTransform();
  rt.setSizeDelta({40, 40});
  EXPECT_EQ(rt.screenRect(), (Rect{{620, 340}, {660, 380}}));
  EXPECT_EQ(rt.canvas(), &get<Canvas>("Canvas"));
}


/// The layout pass itself: these read the node's position, which only the
/// pass (or a query of the element's own rectangle) moves with its parent.
class LayoutPass : public Layout {
 protected:
  /// A 200 x 100 panel centred on the canvas; Corner sits on its top-right
  /// corner and Dot on Corner's bottom-left corner. None draws, so nothing
  /// queries their rectangles during a frame.
  void loadPanel() {
    Json dot = {{"name", "Dot"},
                {"components", {{{"type", "RectTransform"}, {"anchorMin", {0, 0}}, {"anchorMax", {0, 0}}, {"sizeDelta", {10, 10}}}}}};
    Json corner = {{"name", "Corner"},
                   {"components", {{{"type", "RectTransform"}, {"anchorMin", {1, 1}}, {"anchorMax", {1, 1}}, {"sizeDelta", {10, 10}}}}},
                   {"children", {dot}}};
    load({canvas("Canvas", {element("Panel", {0, 0}, {200, 100}, Json::array(), {corner})})});
  }
  glm::vec2 at(const std::string& path) { return glm::vec2(object(path).node().position()); }
};

TEST_F(LayoutPass, AChildFollowsItsResizedParentAtTheNextFrame) {
  loadPanel();
  ASSERT_EQ(at("Canvas/Panel/Corner"), glm::vec2(740, 410));
  get<RectTransform>("Canvas/Panel").setSizeDelta({400, 200});
  engine.step(1.0 / 60);
  EXPECT_EQ(at("Canvas/Panel/Corner"), glm::vec2(840, 460));
  EXPECT_EQ(at("Canvas/Panel/Corner/Dot"), glm::vec2(835, 455));
}

TEST_F(LayoutPass, AnElementReactivatedAfterItsParentResizedFollowsIt) {
  loadPanel();
  GameObject& corner = object("Canvas/Panel/Corner");
  corner.setActive(false);
  get<RectTransform>("Canvas/Panel").setSizeDelta({400, 200});
  engine.step(1.0 / 60);  // the panel is laid out while the corner is away
  EXPECT_EQ(at("Canvas/Panel/Corner"), glm::vec2(740, 410));
  corner.setActive(true);
  engine.step(1.0 / 60);
  EXPECT_EQ(at("Canvas/Panel/Corner"), glm::vec2(840, 460));
  EXPECT_EQ(at("Canvas/Panel/Corner/Dot"), glm::vec2(835, 455));
}

TEST_F(LayoutPass, ANewScreenSizeLaysOutEveryElement) {
  loadPanel();
  RectTransform& panel = get<RectTransform>("Canvas/Panel");
  panel.setAnchorMin({1, 1});  // on the canvas's top-right corner
  panel.setAnchorMax({1, 1});
  engine.step(1.0 / 60);
  ASSERT_EQ(at("Canvas/Panel"), glm::vec2(1280, 720));
  Camera::setScreenSize({1280, 1440});  // scale 1 by width: the canvas grows to 1280 x 1440 units
  engine.step(1.0 / 60);
  EXPECT_EQ(at("Canvas/Panel"), glm::vec2(1280, 1440));
  EXPECT_EQ(at("Canvas/Panel/Corner"), glm::vec2(1380, 1490));
  EXPECT_EQ(at("Canvas/Panel/Corner/Dot"), glm::vec2(1375, 1485));
}

TEST_F(LayoutPass, AnElementMovedToAnotherParentFollowsItsNewParent) {
  loadPanel();
  GameObject& other = GameObject::create("Other", &object("Canvas").node());
  RectTransform& rt = RectTransform::require(other);
  rt.setSizeDelta({600, 300});
  engine.step(1.0 / 60);
  object("Canvas/Panel/Corner").node().setParent(&other.node(), false);
  engine.step(1.0 / 60);
  EXPECT_EQ(at("Canvas/Other/Corner"), glm::vec2(940, 510));
  EXPECT_EQ(at("Canvas/Other/Corner/Dot"), glm::vec2(935, 505));
}

}  // namespace
}  // namespace tp::test
