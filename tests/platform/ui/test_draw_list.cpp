// SPDX-License-Identifier: MIT
#include "ui_fixture.h"

#include "platform/ui/canvas_group.h"
#include "platform/ui/outline.h"

namespace tp::test {
namespace {

// Both helpers ask the UISystem for its drawables anew on each call, so a test may change a
// component or node and look again without running a frame.
class DrawList : public UiTest {
 protected:
  std::vector<std::string> names() {
    std::vector<std::string> out;
    for (const UIDrawable& d : UISystem::get().drawables()) out.push_back(d.object->name());
    return out;
  }
  // The result points into a list kept between calls, and the next call overwrites it: finish with
  // one entry before asking for another. The first entry with the name is returned, and a missing
  // one throws, which fails the test.
  const UIDrawable& drawn(const std::string& name) {
    static std::vector<UIDrawable> list;
    list = UISystem::get().drawables();
    for (const UIDrawable& d : list)
      if (d.object->name() == name) return d;
    throw std::runtime_error(name + " is not drawn");
  }
};

const Json kImage = {{"type", "Image"}};

TEST_F(DrawList, ListsCanvasesByOrderAndElementsByHierarchy) {
  // Order 50 does not lift this canvas over High at order 1, since world-space canvases are listed
  // before the screen ones.
  Json world = {{"name", "World"},
                {"components", {{{"type", "Canvas"}, {"renderMode", "WorldSpace"}, {"sortingOrder", 50}}}},
                {"children", {element("W", {0, 0}, {10, 10}, kImage)}}};
  Json low = canvas("Low", {element("L1", {0, 0}, {10, 10}, kImage, element("L1a", {0, 0}, {5, 5}, kImage)),
                            element("L2", {0, 0}, {10, 10}, kImage),
                            element("Hidden", {0, 0}, {10, 10}, Json{{"type", "Image"}, {"enabled", false}})},
                    0);
  Json high = canvas("High", element("H", {0, 0}, {10, 10}, kImage), 1);
  // Loaded in the reverse of the expected order, so load order cannot bring about the result.
  load({high, low, world});
  EXPECT_EQ(names(), (std::vector<std::string>{"W", "L1", "L1a", "L2", "H"}));
  object("Low/L1").setActive(false);
  EXPECT_EQ(names(), (std::vector<std::string>{"W", "L2", "H"}));
}

TEST_F(DrawList, ColoursCarryGroupAlphaAndButtonTints) {
  Json image = {{"type", "Image"}, {"color", {1, 1, 1, 0.8}}};
  Json inner = element("Inner", {0, 0}, {0, 0}, Json{{"type", "CanvasGroup"}, {"alpha", 0.5}},
                       element("Faded", {0, 0}, {10, 10}, image));
  Json outer = element("Outer", {0, 0}, {0, 0}, Json{{"type", "CanvasGroup"}, {"alpha", 0.5}}, inner);
  Json locked = button("Locked", {100, 0}, {10, 10},
                       {{"interactable", false}, {"disabledColor", {0.5, 0.5, 0.5, 0.5}}});
  load({canvas("Canvas", {outer, locked})});
  // Image alpha times both groups: 0.8 x 0.5 x 0.5 = 0.2. Once Inner ignores its parents, Outer's
  // factor drops out and 0.8 x 0.5 = 0.4 is left.
  EXPECT_NEAR(drawn("Faded").color.a, 0.2, 1e-6);
  get<CanvasGroup>("Canvas/Outer/Inner").ignoreParentGroups = true;
  EXPECT_NEAR(drawn("Faded").color.a, 0.4, 1e-6);
  EXPECT_EQ(drawn("Locked").color, glm::vec4(0.5, 0.5, 0.5, 0.5));
  get<Button>("Canvas/Locked").interactable = true;
  EXPECT_EQ(drawn("Locked").color, glm::vec4(1));
}

TEST_F(DrawList, TextSizesAndOutlinesAreInScreenPixels) {
  Json text = {{"type", "Text"}, {"text", "Go towards the cage"}, {"fontSize", 20}, {"alignment", "MiddleCenter"}};
  Json outline = {{"type", "Outline"}, {"effectDistance", {2, -2}}, {"effectColor", {0, 0, 0, 1}}};
  load({canvas("Canvas", element("Label", {0, 0}, {300, 40}, {text, outline}))});
  // Twice the 1280 x 720 the canvas is laid out for, so lengths double: 300 x 40 becomes 600 x 80
  // about {1280, 720}, and the font size 20 becomes 40.
  Camera::setScreenSize({2560, 1440});
  const UIDrawable& d = drawn("Label");
  EXPECT_EQ(d.kind, UIDrawable::Kind::Text);
  EXPECT_EQ(d.text, "Go towards the cage");
  EXPECT_EQ(d.alignment, TextAnchor::MiddleCenter);
  EXPECT_EQ(d.fontSize, 40);
  EXPECT_EQ(d.screenRect, (Rect{{980, 680}, {1580, 760}}));
  EXPECT_TRUE(d.outline);
  EXPECT_EQ(d.outlineDistance, glm::vec2(4, -4));
  object("Canvas/Label").getComponent<Outline>()->setEnabled(false);
  EXPECT_FALSE(drawn("Label").outline);
}

// A panel that opens by growing from nothing takes its letters with it: at half
// its size they are half as tall, shut they have no size at all.
TEST_F(DrawList, TextGrowsAndShrinksWithTheScaleOfWhatHoldsIt) {
  Json text = {{"type", "Text"}, {"text", "The zip is open!"}, {"fontSize", 20}};
  load({canvas("Canvas", element("Panel", {0, 0}, {300, 40}, kImage, element("Label", {0, 0}, {300, 40}, text)))});
  Camera::setScreenSize({2560, 1440});
  EXPECT_EQ(drawn("Label").fontSize, 40);
  object("Canvas/Panel").node().setLocalScale(glm::vec3(0.5f));
  // Screen scale and panel scale multiply: 20 x 2 x 0.5 = 20, and the rectangle is 600 x 80
  // halved.
  EXPECT_EQ(drawn("Label").fontSize, 20);
  EXPECT_EQ(drawn("Label").screenRect.size(), glm::vec2(300, 40));
  object("Canvas/Panel").node().setLocalScale(glm::vec3(0.0f));
  // A label of no size stays in the list; drawn() would throw if it were dropped.
  EXPECT_EQ(drawn("Label").fontSize, 0);
}

TEST_F(DrawList, FillSettingsReachTheRenderer) {
  Json bar = {{"type", "Image"}, {"imageType", "Filled"}, {"fillMethod", "Radial"}, {"fillOrigin", 2}, {"fillAmount", 0.3}, {"fillClockwise", false}};
  load({canvas("Canvas", element("Health", {0, 0}, {100, 100}, bar))});
  const UIDrawable& d = drawn("Health");
  EXPECT_EQ(d.type, ImageType::Filled);
  EXPECT_EQ(d.fillMethod, FillMethod::Radial);
  EXPECT_EQ(d.fillOrigin, 2);
  // 0.3 has no exact binary form, so the float is compared with a small tolerance.
  EXPECT_FLOAT_EQ(d.fillAmount, 0.3f);
  EXPECT_FALSE(d.fillClockwise);
}

}  // namespace
}  // namespace tp::test
