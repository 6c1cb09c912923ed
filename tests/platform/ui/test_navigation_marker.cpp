// SPDX-License-Identifier: MIT
#include "ui_fixture.h"

namespace tp::test {
namespace {

// Loads a scene with one camera and one navigation marker, then checks what the marker reports
// through onScreen() and what the UI system lists for drawing: an icon, followed by a label if the
// marker has one. Positions are pixels on the fixture's 1280 x 720 screen with y growing upwards,
// so the centre is (640, 360). loadMarker() has to run before marker(), which looks the object up
// in the loaded scene. Tests then change the marker directly and ask again without running a
// frame, so the answers have to reflect its current state.
class Markers : public UiTest {
 protected:
  /// A main camera at the origin looking along +Z and one marker on a target at `at`.
  void loadMarker(glm::vec3 at) {
    Json cam = {{"name", "Cam"}, {"tag", "MainCamera"}, {"components", {{{"type", "Camera"}}}}};
    Json cage = {{"name", "Cage"},
                 {"position", {at.x, at.y, at.z}},
                 {"components", {{{"type", "NavigationMarker"}, {"offset", {0, 1, 0}}}}}};
    load({cam, cage});
  }
  NavigationMarker& marker() { return get<NavigationMarker>("Cage"); }
};

TEST_F(Markers, ATargetInViewShowsWhereTheCameraSeesIt) {
  loadMarker({0, -1, 10});  // the offset lifts it onto the view axis
  auto shown = marker().onScreen();
  // onScreen() gives an empty result for a hidden marker, so this has to stop the test before the
  // result is dereferenced.
  ASSERT_TRUE(shown);
  EXPECT_TRUE(shown->inView);
  EXPECT_NEAR(shown->position.x, 640, 1e-3);
  EXPECT_NEAR(shown->position.y, 360, 1e-3);
  // The distance is measured to the lifted point (0, 0, 10); measured to the object's own position
  // it would be about 10.05.
  EXPECT_NEAR(shown->distance, 10, 1e-4);
}

struct EdgeCase {
  const char* label;
  glm::vec3 target;
  glm::vec2 expected;
  friend void PrintTo(const EdgeCase& c, std::ostream* os) { *os << c.label; }
};

class MarkerAtEdge : public Markers, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(MarkerAtEdge, ATargetOutOfViewSitsAtTheScreenEdgeTowardsIt) {
  loadMarker(GetParam().target);
  auto shown = marker().onScreen();
  ASSERT_TRUE(shown);
  EXPECT_FALSE(shown->inView);
  EXPECT_NEAR(shown->position.x, GetParam().expected.x, 1e-2);
  EXPECT_NEAR(shown->position.y, GetParam().expected.y, 1e-2);
}

// The expected icon centre lies 32 pixels inside the edge, so the right edge gives x = 1280 - 32 =
// 1248. "behindToTheRight" guards against mirroring: dividing x = 5 by z = -10 gives a negative
// value, which would put the marker on the left. "straightBehind" favours neither side and is
// expected at the bottom edge.
INSTANTIATE_TEST_SUITE_P(Cases, MarkerAtEdge,
                         ::testing::Values(EdgeCase{"farRight", {100, -1, 10}, {1280 - 32, 360}},
                                           EdgeCase{"farLeft", {-100, -1, 10}, {32, 360}},
                                           EdgeCase{"behindToTheRight", {5, -1, -10}, {1280 - 32, 360}},
                                           EdgeCase{"straightBehind", {0, -1, -10}, {640, 32}}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(Markers, MarkersCanBeSwitchedOffOneByOneOrAllTogether) {
  loadMarker({0, -1, 10});
  EXPECT_EQ(NavigationMarker::visibleMarkers().size(), 1u);
  // A disabled marker has to drop out of both the static list and its own onScreen() answer.
  marker().setEnabled(false);
  EXPECT_TRUE(NavigationMarker::visibleMarkers().empty());
  EXPECT_FALSE(marker().onScreen());
  marker().setEnabled(true);
  // This switch is static and separate from the marker's own enabled flag: turning it back on
  // below brings the marker back without another setEnabled(true).
  NavigationMarker::setAllVisible(false);
  EXPECT_TRUE(NavigationMarker::visibleMarkers().empty());
  NavigationMarker::setAllVisible(true);
  EXPECT_EQ(NavigationMarker::visibleMarkers().size(), 1u);
}

TEST_F(Markers, WithoutAMainCameraNothingShows) {
  loadMarker({0, -1, 10});
  // The camera stays in the scene and is only inactive, so an inactive main camera has to count as
  // none.
  object("Cam").setActive(false);
  EXPECT_FALSE(marker().onScreen());
  EXPECT_TRUE(NavigationMarker::visibleMarkers().empty());
}

TEST_F(Markers, AnUnclampedMarkerHidesOutOfView) {
  loadMarker({100, -1, 10});
  // The target is the "farRight" one, which sits at the edge by default; without clamping there is
  // no position to report.
  marker().clampToScreen = false;
  EXPECT_FALSE(marker().onScreen());
}

TEST_F(Markers, TheDisplayLiesOverTheHudAndUnderPanelsSortedAboveIt) {
  Json cam = {{"name", "Cam"}, {"tag", "MainCamera"}, {"components", {{{"type", "Camera"}}}}};
  Json cage = {{"name", "Cage"}, {"position", {0, 0, 10}}, {"components", {{{"type", "NavigationMarker"}}}}};
  Json hudImage = element("HudImage", {0, 0}, {10, 10}, {{{"type", "Image"}}});
  Json panelImage = element("PanelImage", {0, 0}, {10, 10}, {{{"type", "Image"}}});
  // Panels is listed before Hud on purpose: the expected order can then come only from the sorting
  // orders 10 and 0, not from the order in the scene. The marker's display has to sort between the
  // two.
  load({cam, cage, canvas("Panels", panelImage, 10), canvas("Hud", hudImage, 0)});
  std::vector<std::string> order;
  for (const UIDrawable& d : UISystem::get().drawables()) order.push_back(d.object->name());
  EXPECT_EQ(order, (std::vector<std::string>{"HudImage", "Cage", "PanelImage"}));
}

}  // namespace
}  // namespace tp::test

namespace tp::test {
namespace {

TEST_F(Markers, TheDisplayDrawsEachShownMarkerOverTheUiWithItsLabel) {
  loadMarker({-100, -1, 10});  // far to the left: at the left edge
  marker().label = "Fridge";
  std::vector<UIDrawable> all = UISystem::get().drawables();
  // Drawables come in drawing order, so the icon is entry 0 and the label entry 1; the indexing
  // below relies on both being there.
  ASSERT_EQ(all.size(), 2u);
  const UIDrawable& icon = all[0];
  EXPECT_EQ(icon.kind, UIDrawable::Kind::Image);
  EXPECT_EQ(icon.object, &object("Cage"));
  // At an edge the icon's centre, not its outer side, is edgeMargin away from the screen's border.
  EXPECT_NEAR(icon.screenRect.center().x, marker().edgeMargin, 1e-3);
  EXPECT_NEAR(icon.screenRect.width(), marker().size, 1e-3);
  EXPECT_EQ(icon.color, marker().color);
  EXPECT_EQ(all[1].kind, UIDrawable::Kind::Text);
  EXPECT_EQ(all[1].text, "Fridge");
  EXPECT_LT(all[1].screenRect.max.y, icon.screenRect.min.y + 1e-3) << "the label sits under the icon";
  marker().setEnabled(false);
  EXPECT_TRUE(UISystem::get().drawables().empty());
}

}  // namespace
}  // namespace tp::test

namespace tp::test {
namespace {

TEST_F(Markers, InViewThePinsTipTouchesTheTargetsPoint) {
  loadMarker({0, -1, 10});  // on the view axis: the screen's centre
  std::vector<UIDrawable> all = UISystem::get().drawables();
  ASSERT_EQ(all.size(), 1u);
  const Rect& r = all[0].screenRect;
  EXPECT_NEAR(r.center().x, 640, 1e-3);
  // In view the icon's lower edge is on the target's point, whereas a marker held at the edge is
  // placed by its centre.
  EXPECT_NEAR(r.min.y, 360, 1e-3) << "the icon stands on the point";
  EXPECT_NEAR(r.height(), marker().size, 1e-3);
  // Bottom-left and bottom-right are the lower corners: the pin stands upright.
  EXPECT_NEAR(all[0].corners[0].y, 360, 1e-3);
  EXPECT_NEAR(all[0].corners[3].y, 360, 1e-3);
}

struct PinTurn {
  const char* label;
  glm::vec3 target;
  glm::vec2 tipward;  // where the icon's bottom edge faces on the screen
};
// GoogleTest finds this overload through the argument's namespace and prints the label in place of
// the struct's raw bytes.
void PrintTo(const PinTurn& c, std::ostream* os) { *os << c.label; }

class PinAtEdge : public Markers, public ::testing::WithParamInterface<PinTurn> {};

TEST_P(PinAtEdge, TurnsItsTipTowardsATargetOutOfView) {
  loadMarker(GetParam().target);
  std::vector<UIDrawable> all = UISystem::get().drawables();
  ASSERT_EQ(all.size(), 1u);
  const auto& c = all[0].corners;
  const glm::vec2 centre = all[0].screenRect.center();
  // Corners 0 and 3 bound the icon's bottom edge, where the tip is. The direction from the centre
  // to the middle of that edge therefore gives the turn: unturned it is (0, -1), and a quarter
  // turn towards the right edge makes it (1, 0).
  const glm::vec2 bottomMiddle = (glm::vec2(c[0]) + glm::vec2(c[3])) * 0.5f;
  const glm::vec2 facing = glm::normalize(bottomMiddle - centre);
  EXPECT_NEAR(facing.x, GetParam().tipward.x, 1e-3);
  EXPECT_NEAR(facing.y, GetParam().tipward.y, 1e-3);
  // The bottom edge has to keep its length after the turn.
  EXPECT_NEAR(glm::distance(glm::vec2(c[0]), glm::vec2(c[3])), marker().size, 1e-3) << "turned, not stretched";
}

// "straightBehind" expects (0, -1), the upright pose, because that marker sits at the bottom edge
// and already points down. "highUp" needs a half turn.
INSTANTIATE_TEST_SUITE_P(Cases, PinAtEdge,
                         ::testing::Values(PinTurn{"farRight", {100, -1, 10}, {1, 0}},
                                           PinTurn{"farLeft", {-100, -1, 10}, {-1, 0}},
                                           PinTurn{"straightBehind", {0, -1, -10}, {0, -1}},
                                           PinTurn{"highUp", {0, 100, 10}, {0, 1}}),
                         [](const auto& info) { return std::string(info.param.label); });

struct LabelCase {
  const char* label;
  glm::vec3 target;
  bool over;  // the label over the icon, else under it
};
void PrintTo(const LabelCase& c, std::ostream* os) { *os << c.label; }

class MarkerLabel : public Markers, public ::testing::WithParamInterface<LabelCase> {};

TEST_P(MarkerLabel, StaysClearOfTheTargetAndWholeOnTheScreen) {
  loadMarker(GetParam().target);
  marker().label = "Way out";
  std::vector<UIDrawable> all = UISystem::get().drawables();
  ASSERT_EQ(all.size(), 2u);
  const Rect& icon = all[0].screenRect;
  const Rect& label = all[1].screenRect;
  // The tolerance of 1e-3 lets the label touch the icon but not overlap it.
  if (GetParam().over)
    EXPECT_GT(label.min.y, icon.max.y - 1e-3) << "over the icon";
  else
    EXPECT_LT(label.max.y, icon.min.y + 1e-3) << "under the icon";
  // The left-edge case puts the icon's centre only 32 pixels from x = 0, so a label merely centred
  // on it could run off the screen.
  EXPECT_GE(label.min.x, 0);
  EXPECT_LE(label.max.x, 1280);
  EXPECT_GE(label.min.y, 0);
  EXPECT_LE(label.max.y, 720);
}

// In view the label goes over the pin, since the target is at the tip below. At the bottom edge it
// goes over as well, where there is little room beneath, and at the top edge under for the same
// reason.
INSTANTIATE_TEST_SUITE_P(Cases, MarkerLabel,
                         ::testing::Values(LabelCase{"inViewOverThePin", {0, -1, 10}, true},
                                           LabelCase{"atTheLeftEdgeUnder", {-100, -1, 10}, false},
                                           LabelCase{"behindAtTheBottomEdgeOver", {0, -1, -10}, true},
                                           LabelCase{"highUpAtTheTopEdgeUnder", {0, 100, 10}, false}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(Markers, WithoutAnIconOfItsOwnAMarkerShowsThePin) {
  loadMarker({0, -1, 10});
  ASSERT_EQ(UISystem::get().drawables().size(), 1u);
  EXPECT_EQ(UISystem::get().drawables()[0].sprite.name(), "MarkerPin");
  // Only the sprite's name is compared, so the case does not depend on "Flag" having a texture.
  marker().icon = Sprite::find("Flag");
  EXPECT_EQ(UISystem::get().drawables()[0].sprite.name(), "Flag");
}

}  // namespace
}  // namespace tp::test
