// SPDX-License-Identifier: MIT
#include "ui_fixture.h"

#include "platform/ui/canvas_scaler.h"

namespace tp::test {
namespace {

// Gives the tests a canvas designed for 1280 x 720 and compares rectangles in screen pixels, with
// the origin at the bottom left and y pointing up.
class Layout : public UiTest {
 protected:
  /// Elements anchored four ways on a canvas laid out for 1280 x 720, scaled by width.
  void loadAnchored() {
    // Anchor and pivot are both the top-right corner, so {-20, -20} insets that corner: at 1280 x
    // 720 it lies at {1260, 700} and the box reaches back to {1160, 650}.
    Json topRight = {{"name", "TopRight"},
                     {"components",
                      {{{"type", "RectTransform"},
                        {"anchorMin", {1, 1}},
                        {"anchorMax", {1, 1}},
                        {"pivot", {1, 1}},
                        {"anchoredPosition", {-20, -20}},
                        {"sizeDelta", {100, 50}}},
                       {{"type", "Image"}}}}};
    // A zero sizeDelta means exactly the area between the anchors, here the left half of the bar:
    // x 20 to 640 of its 20 to 1260.
    Json child = {{"name", "LeftHalf"},
                  {"components",
                   {{{"type", "RectTransform"},
                     {"anchorMin", {0, 0}},
                     {"anchorMax", {0.5, 1}},
                     {"pivot", {0, 0}},
                     {"sizeDelta", {0, 0}}}}}};
    // Where the anchors are apart, sizeDelta is added to the distance between them: 1280 - 40 =
    // 1240 wide, centred by the pivot, which leaves 20 on each side. The vertical anchors
    // coincide, so 30 is the height itself.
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

// One screen size and the pixel rectangles expected there. In the 2560 x 720 case the scale is 2,
// so the margin of 20 becomes 40 and TopRight's corner lies at {2520, 680}.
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
  // 720 high gives scale 1, so the box stays 100 wide about {1280, 360}; 1440 high gives 2 and a
  // box of 200 about {640, 720}.
  EXPECT_EQ(screenRectOf("Canvas/Box"), (Rect{{1230, 310}, {1330, 410}}));
  Camera::setScreenSize({1280, 1440});
  EXPECT_EQ(screenRectOf("Canvas/Box"), (Rect{{540, 620}, {740, 820}}));
}

TEST_F(Layout, MovingTheNodeMovesTheElementInScreenPixels) {
  load({canvas("Canvas", {element("Box", {0, 0}, {100, 50})})});
  GameObject& box = object("Canvas/Box");
  // Under a screen canvas a node's position is in pixels. Measured from the anchor at the centre,
  // {100 - 640, 200 - 360} gives {-540, -160}.
  box.node().setPosition({100, 200, 0});  // as a dragged tool does
  EXPECT_EQ(screenRectOf("Canvas/Box"), (Rect{{50, 175}, {150, 225}}));
  EXPECT_EQ(get<RectTransform>("Canvas/Box").anchoredPosition(), glm::vec2(-540, -160));
  // The element keeps its place relative to its anchors when the screen changes.
  Camera::setScreenSize({2560, 1440});
  engine.step(1.0 / 60);
  // The offset is kept in canvas units and doubles with the scale: 540 x 2 = 1080 and 160 x 2 =
  // 320 from the new centre {1280, 720}.
  EXPECT_EQ(glm::vec2(box.node().position()), glm::vec2(1280 - 1080, 720 - 320));
  EXPECT_EQ(get<RectTransform>("Canvas/Box").anchoredPosition(), glm::vec2(-540, -160));
}

TEST_F(Layout, ChangingAnchorsKeepsTheAnchoredPosition) {
  load({canvas("Canvas", {element("Box", {10, 20}, {100, 50})})});
  RectTransform& rt = get<RectTransform>("Canvas/Box");
  // Moving the anchors keeps the offset and so moves the box: its pivot ends at {10, 20} from the
  // canvas's bottom-left corner, and part of it lies off the screen.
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
    // Panel spans 540 to 740 by 310 to 410, so Corner starts at {740, 410} and Dot at {735, 405};
    // the tests below count from these.
    load({canvas("Canvas", {element("Panel", {0, 0}, {200, 100}, Json::array(), {corner})})});
  }
  // Reads the node and not screenRect(), because that query would bring the element up to date
  // itself and hide a pass that failed to.
  glm::vec2 at(const std::string& path) { return glm::vec2(object(path).node().position()); }
};

TEST_F(LayoutPass, AChildFollowsItsResizedParentAtTheNextFrame) {
  loadPanel();
  ASSERT_EQ(at("Canvas/Panel/Corner"), glm::vec2(740, 410));
  // The panel grows about its centre, so its top-right corner moves by 100 and 50, and the pass
  // must carry that down two levels to Dot.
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
  // An inactive element keeps its stale position, which shows that the later move comes from the
  // reactivation.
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
  // Lays out Other first, so that the change of parent is the one thing left for the next frame.
  engine.step(1.0 / 60);
  // The anchors at {1, 1} now refer to Other, 600 x 300 about the centre, which puts Corner at 640
  // + 300 and 360 + 150.
  object("Canvas/Panel/Corner").node().setParent(&other.node(), false);
  engine.step(1.0 / 60);
  EXPECT_EQ(at("Canvas/Other/Corner"), glm::vec2(940, 510));
  EXPECT_EQ(at("Canvas/Other/Corner/Dot"), glm::vec2(935, 505));
}

/// After many frames in which nothing moved the pass has nothing to do, and
/// each of these changes must still reach the elements at the next frame.
class LayoutAfterStillFrames : public LayoutPass {
 public:
  static constexpr int kStillFrames = 30;
  void still() { engine.runFrames(kStillFrames, 1.0 / 60); }
  using LayoutPass::at;
  using LayoutPass::engine;
  using LayoutPass::get;
  using LayoutPass::object;
};

struct StillCase {
  const char* name;
  // A plain function pointer, so a case's lambda captures nothing and reaches the scene through
  // its argument. That is why LayoutAfterStillFrames makes the inherited helpers public.
  void (*change)(LayoutAfterStillFrames&);
  const char* corner;  // where Corner is after the change
  glm::vec2 cornerAt, dotAt;
  friend void PrintTo(const StillCase& c, std::ostream* os) { *os << c.name; }
};

class StillThenChange : public LayoutAfterStillFrames, public ::testing::WithParamInterface<StillCase> {};

// Runs the case's change after the still frames and then a single frame, in which the move must
// reach Corner and also Dot below it.
TEST_P(StillThenChange, TheNextFrameLaysOutWhatTheChangeMoved) {
  loadPanel();
  GameObject& other = GameObject::create("Other", &object("Canvas").node());
  RectTransform::require(other).setSizeDelta({600, 300});
  still();
  ASSERT_EQ(at("Canvas/Panel/Corner"), glm::vec2(740, 410));
  GetParam().change(*this);
  engine.step(1.0 / 60);
  EXPECT_EQ(at(GetParam().corner), GetParam().cornerAt);
  EXPECT_EQ(at(std::string(GetParam().corner) + "/Dot"), GetParam().dotAt);
}

// Positions follow from the panel's top-right corner: with scale 2 on a 2560 x 1440 screen Corner
// is at 1280 + 200 and 720 + 100, with Dot 10 pixels off instead of 5. The three canvasNode cases
// end where they began, because a root canvas is put back over the screen after its node is moved,
// turned or scaled.
INSTANTIATE_TEST_SUITE_P(
    Changes, StillThenChange,
    ::testing::Values(
        StillCase{"parentResized",
                  [](LayoutAfterStillFrames& t) { t.get<RectTransform>("Canvas/Panel").setSizeDelta({400, 200}); },
                  "Canvas/Panel/Corner", {840, 460}, {835, 455}},
        StillCase{"parentPivotMoved",
                  // The pivot stays on the canvas's centre: the panel now spreads up and right of it.
                  [](LayoutAfterStillFrames& t) { t.get<RectTransform>("Canvas/Panel").setPivot({0, 0}); },
                  "Canvas/Panel/Corner", {840, 460}, {835, 455}},
        StillCase{"reparented",
                  [](LayoutAfterStillFrames& t) {
                    t.object("Canvas/Panel/Corner").node().setParent(&t.object("Canvas/Other").node(), false);
                  },
                  "Canvas/Other/Corner", {940, 510}, {935, 505}},
        StillCase{"screenResized", [](LayoutAfterStillFrames&) { Camera::setScreenSize({2560, 1440}); },
                  // Scale 2: the panel is 400 x 200 pixels about the screen's centre.
                  "Canvas/Panel/Corner", {1480, 820}, {1470, 810}},
        StillCase{"scalerFieldWritten",
                  [](LayoutAfterStillFrames& t) {
                    auto& scaler = t.get<CanvasScaler>("Canvas");
                    // Plain field writes call nothing that could announce the change, so the pass
                    // has to notice the new scale itself. The screen stays 1280 x 720 and the
                    // panel is now 400 x 200 pixels about {640, 360}.
                    scaler.uiScaleMode = ScaleMode::ConstantPixelSize;
                    scaler.scaleFactor = 2;
                  },
                  "Canvas/Panel/Corner", {840, 460}, {830, 450}},
        StillCase{"scalerDisabled",
                  [](LayoutAfterStillFrames& t) {
                    auto& scaler = t.get<CanvasScaler>("Canvas");
                    scaler.uiScaleMode = ScaleMode::ConstantPixelSize;
                    scaler.scaleFactor = 2;
                    // First settles at scale 2 and goes still again, so that the disabling alone
                    // is tested.
                    t.engine.step(1.0 / 60);
                    t.still();
                    EXPECT_EQ(t.at("Canvas/Panel/Corner"), glm::vec2(840, 460));
                    scaler.setEnabled(false);
                  },
                  "Canvas/Panel/Corner", {740, 410}, {735, 405}},
        // The root goes back over the screen and takes its elements along.
        StillCase{"canvasNodeMoved",
                  [](LayoutAfterStillFrames& t) { t.object("Canvas").node().setPosition({0, 0, 0}); },
                  "Canvas/Panel/Corner", {740, 410}, {735, 405}},
        StillCase{"canvasNodeTurned",
                  [](LayoutAfterStillFrames& t) { t.object("Canvas").node().setLocalEulerAngles({0, 0, 90}); },
                  "Canvas/Panel/Corner", {740, 410}, {735, 405}},
        StillCase{"canvasNodeScaled",
                  [](LayoutAfterStillFrames& t) { t.object("Canvas").node().setLocalScale(glm::vec3(3)); },
                  "Canvas/Panel/Corner", {740, 410}, {735, 405}}),
    [](const ::testing::TestParamInfo<StillCase>& info) { return std::string(info.param.name); });

TEST_F(LayoutAfterStillFrames, AnElementActivatedAfterStillFramesFollowsWhatChangedWhileItWasAway) {
  loadPanel();
  GameObject& corner = object("Canvas/Panel/Corner");
  corner.setActive(false);
  get<RectTransform>("Canvas/Panel").setSizeDelta({400, 200});
  // By the time the corner returns, the resize is 30 frames old, so the pass cannot rely on a
  // recent change of the panel and must react to the activation.
  still();
  ASSERT_EQ(at("Canvas/Panel/Corner"), glm::vec2(740, 410));
  corner.setActive(true);
  engine.step(1.0 / 60);
  EXPECT_EQ(at("Canvas/Panel/Corner"), glm::vec2(840, 460));
  EXPECT_EQ(at("Canvas/Panel/Corner/Dot"), glm::vec2(835, 455));
}

TEST_F(LayoutAfterStillFrames, AnElementAddedAfterStillFramesIsPlacedAndItsChildrenFollowIt) {
  loadPanel();
  still();
  GameObject& badge = GameObject::create("Badge", &object("Canvas/Panel").node());
  GameObject& pip = GameObject::create("Pip", &badge.node());
  // Here the child gets its rectangle before the parent does; the pass must still place the parent
  // first.
  RectTransform& pipRect = RectTransform::require(pip);
  pipRect.setAnchorMin({1, 1});
  pipRect.setAnchorMax({1, 1});
  RectTransform& badgeRect = RectTransform::require(badge);
  badgeRect.setSizeDelta({40, 20});
  engine.step(1.0 / 60);
  // Badge is centred on the panel at {640, 360}; half of its 40 x 20 leads to the corner where Pip
  // sits.
  EXPECT_EQ(at("Canvas/Panel/Badge/Pip"), glm::vec2(660, 370));
}

TEST_F(LayoutAfterStillFrames, ACanvasUnderAMovingObjectStaysOverTheScreen) {
  Json rig = {{"name", "Rig"}, {"children", {canvas("Canvas", {})}}};
  load({rig});
  still();
  ASSERT_EQ(at("Rig/Canvas"), glm::vec2(640, 360));
  // Carried along by the rig, the canvas would be at {340, 560}; the pass has to put it back over
  // the screen.
  object("Rig").node().setPosition({-300, 200, 0});
  engine.step(1.0 / 60);
  EXPECT_EQ(at("Rig/Canvas"), glm::vec2(640, 360));
}

/// A canvas held by a plain object under another canvas is one of its elements;
/// once the holder leaves, no element changed parent, yet it is a root again.
TEST_F(LayoutAfterStillFrames, ACanvasWhoseHolderLeavesItsCanvasCoversTheScreenAgain) {
  Json inner = {{"name", "Inner"}, {"components", {{{"type", "Canvas"}}}}};
  Json holder = {{"name", "Holder"}, {"position", {100, 0, 0}}, {"children", {inner}}};
  load({canvas("Canvas", {holder})});
  still();
  // Counted as an element of the outer canvas, Inner keeps the place its holder gives it: 640 +
  // 100.
  ASSERT_EQ(at("Canvas/Holder/Inner"), glm::vec2(740, 360));
  // True keeps Holder where it is in the world, so Inner does not move by this step and the pass
  // must find out that it has become a root.
  object("Canvas/Holder").node().setParent(nullptr, true);
  engine.step(1.0 / 60);
  EXPECT_EQ(at("Holder/Inner"), glm::vec2(640, 360));
}
}  // namespace
}  // namespace tp::test
