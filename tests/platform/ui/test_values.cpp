// SPDX-License-Identifier: MIT
#include "ui_fixture.h"

#include <cmath>

#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"

namespace tp::test {
namespace {

// Checks how UI components treat the values given to them, both from scene data and from setters
// or the pointer. Fill amounts and slider values are held to their range, and a value outside it
// is logged with the object's path unless it came from dragging. Sliders also have to report real
// changes to their listeners, and sprite names have to resolve to a texture region or fall back to
// plain colour. Each test loads a small canvas first; where the log capture starts, before or
// after that load, decides which messages are counted.
class Values : public UiTest {};

// One fill amount to set, the amount read back, and whether exactly one log line is expected.
struct FillCase {
  float set;
  float expected;
  bool logged;
};

TEST_F(Values, FillAmountIsClampedToZeroToOneWithALogLineForValuesOutside) {
  load({canvas("Canvas", element("Bar", {0, 0}, {100, 10}, Json{{"type", "Image"}}))});
  Image& bar = get<Image>("Canvas/Bar");
  // NAN compares false with both bounds, so a clamp made of plain comparisons would let it
  // through; it has to end as 0 with a log line. The bounds 0 and 1 themselves are legal and stay
  // silent.
  const FillCase cases[] = {{0.5f, 0.5f, false}, {0, 0, false},      {1, 1, false},
                            {1.5f, 1, true},     {-0.1f, 0, true},   {NAN, 0, true}};
  for (const FillCase& c : cases) {
    // A new capture for each case starts the count at zero, so a line from an earlier value cannot
    // satisfy a later one.
    ScopedLogCapture log;
    bar.setFillAmount(c.set);
    EXPECT_EQ(bar.fillAmount(), c.expected) << c.set;
    EXPECT_EQ(log.count("'Canvas/Bar': fill amount"), c.logged ? 1 : 0) << c.set;
  }
}

TEST_F(Values, FillAmountOutOfRangeInASceneFileIsClampedAndNamed) {
  // The capture starts before the load because the clamping under test happens while the scene is
  // loaded.
  ScopedLogCapture log;
  load({canvas("Canvas", element("Bar", {0, 0}, {100, 10}, Json{{"type", "Image"}, {"fillAmount", 2.5}}))});
  EXPECT_EQ(get<Image>("Canvas/Bar").fillAmount(), 1);
  EXPECT_TRUE(log.contains("Image on 'Canvas/Bar': fill amount 2.5 is outside 0..1; using 1"));
}

struct SliderCase {
  const char* label;
  float min, max;
  bool whole;
  float set;
  float expected;
  bool logged;
  int notifications;
  friend void PrintTo(const SliderCase& c, std::ostream* os) { *os << c.label; }
};

class SliderValue : public UiTest, public ::testing::WithParamInterface<SliderCase> {};

TEST_P(SliderValue, IsClampedToItsRangeAndReportsChanges) {
  const SliderCase& c = GetParam();
  // The slider starts at its minimum, which lets the cases tell a real change from a set that ends
  // at the same value. The event targets the id "S" that element() assigns, and as a dynamic call
  // it hands the new value to ValueProbe.
  Json slider = {{"type", "Slider"},
                 {"minValue", c.min},
                 {"maxValue", c.max},
                 {"wholeNumbers", c.whole},
                 {"value", c.min},
                 {"onValueChanged", {{{"target", "S"}, {"component", "ValueProbe"}, {"op", "Record"}, {"dynamic", true}}}}};
  load({canvas("Canvas", element("S", {0, 0}, {200, 20}, {slider, {{"type", "ValueProbe"}}}))});
  ScopedLogCapture log;
  get<Slider>("Canvas/S").setValue(c.set);
  EXPECT_EQ(get<Slider>("Canvas/S").value(), c.expected);
  EXPECT_EQ(log.count("Slider on 'Canvas/S': value"), c.logged ? 1 : 0);
  // Builds as many copies of the expected value as there should be calls, so one comparison checks
  // both their number and their argument. The probe has been recording since the load, so a
  // notification for the initial value would fail here too.
  std::vector<float> expectedCalls(c.notifications, c.expected);
  EXPECT_EQ(get<ValueProbe>("Canvas/S").values, expectedCalls);
}

// Logging and notifying are independent: -3 is logged but clamps to the 0 already held, so nobody
// is notified, while 3.4 rounds to 3 with a notification and no log line, since rounding is not a
// range error.
INSTANTIATE_TEST_SUITE_P(
    Cases, SliderValue,
    ::testing::Values(SliderCase{"inside", 0, 1, false, 0.25f, 0.25f, false, 1},
                      SliderCase{"above", 0, 1, false, 1.2f, 1, true, 1},
                      SliderCase{"belowAtMinimumChangesNothing", 0, 1, false, -3, 0, true, 0},
                      SliderCase{"sameValueChangesNothing", 0, 1, false, 0, 0, false, 0},
                      SliderCase{"wholeNumbersRound", 0, 10, true, 3.4f, 3, false, 1},
                      SliderCase{"wholeNumbersAbove", 0, 10, true, 12, 10, true, 1},
                      SliderCase{"ownRange", 0.5f, 0.93f, false, 0.95f, 0.93f, true, 1}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(Values, SliderValueOutOfRangeInASceneFileIsClampedAtCreation) {
  ScopedLogCapture log;
  load({canvas("Canvas", element("S", {0, 0}, {200, 20}, Json{{"type", "Slider"}, {"maxValue", 0.5}, {"value", 0.8}}))});
  EXPECT_EQ(get<Slider>("Canvas/S").value(), 0.5f);
  // Exactly one line is expected, although the load is followed by a frame: the correction must
  // not be reported again.
  EXPECT_EQ(log.count("Slider on 'Canvas/S': value 0.8"), 1);
}

TEST_F(Values, PressingASliderMovesItsValueAndFillToThePointer) {
  Json fill = {{"name", "Fill"},
               {"id", "Fill"},
               {"components", {{{"type", "RectTransform"}, {"sizeDelta", {0, 0}}}, {{"type", "Image"}}}}};
  // The area stretches over the whole slider, so the fill's share of it equals the slider's value.
  Json area = {{"name", "Area"},
               {"components",
                {{{"type", "RectTransform"}, {"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"sizeDelta", {0, 0}}}}},
               {"children", {fill}}};
  Json slider = {{"type", "Slider"}, {"fillRect", "Fill"}};
  load({canvas("Canvas", element("S", {0, 0}, {400, 20}, {{{"type", "Image"}}, slider}, area))});
  Slider& s = get<Slider>("Canvas/S");
  // The slider is 400 wide and centred on 640, so (740 - 440) / 400 = 0.75, and the fill has to
  // span 440 to 740.
  tap({640 + 100, 360});  // three quarters along 440..840
  EXPECT_FLOAT_EQ(s.value(), 0.75f);
  EXPECT_EQ(get<RectTransform>("Canvas/S/Area/Fill").screenRect(), (Rect{{440, 350}, {740, 370}}));
  // Dragging past the end stops at the end, silently.
  ScopedLogCapture log;
  UIEvents::pointerDown({640, 360});
  UIEvents::pointerMove({2000, 360});
  UIEvents::pointerUp({2000, 360});
  EXPECT_EQ(s.value(), 1);
  // setValue() logs a value beyond the range; a pointer beyond the end is ordinary use and must
  // not.
  EXPECT_EQ(log.sink().lines.size(), 0u);
  // A slider that is not interactable stays put.
  s.interactable = false;
  // x = 440 is the slider's left end, so a press that got through would set 0.
  tap({440, 360});
  EXPECT_EQ(s.value(), 1);
}

TEST_F(Values, AMissingSpriteLogsOnceAndTheImageDrawsPlainColour) {
  ScopedLogCapture log;
  Json red = {{"type", "Image"}, {"sprite", "NoSuchSprite"}, {"color", {1, 0, 0, 1}}};
  load({canvas("Canvas", {element("A", {0, 0}, {10, 10}, red), element("B", {20, 0}, {10, 10}, red)})});
  // Images A and B both name the missing sprite, yet only one line may appear.
  EXPECT_EQ(log.count("sprite 'NoSuchSprite' not found"), 1);
  const Image& a = get<Image>("Canvas/A");
  EXPECT_FALSE(a.sprite.valid());
  // The name survives the failed lookup, so the image can still tell which sprite was asked for.
  EXPECT_EQ(a.sprite.name(), "NoSuchSprite");
  auto drawn = UISystem::get().drawables();
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_FALSE(drawn[0].sprite.valid());
  EXPECT_EQ(drawn[0].sprite.texture(), nullptr);
  EXPECT_EQ(drawn[0].color, glm::vec4(1, 0, 0, 1));
}

TEST_F(Values, SpritesResolveToATextureAndRegion) {
  // Defined before the load because the scene refers to it by name. The region is in texture
  // pixels, from (64, 0) to (128, 64).
  Sprite::define("SoundOn", "ui_atlas", Rect::fromPositionSize({64, 0}, {64, 64}));
  load({canvas("Canvas", element("Icon", {0, 0}, {10, 10}, Json{{"type", "Image"}, {"sprite", "SoundOn"}}))});
  Image& icon = get<Image>("Canvas/Icon");
  EXPECT_TRUE(icon.sprite.valid());
  EXPECT_EQ(icon.sprite.textureName(), "ui_atlas");
  EXPECT_EQ(icon.sprite.pixelRect(), Rect::fromPositionSize({64, 0}, {64, 64}));
  icon.setSprite("");
  EXPECT_FALSE(icon.sprite.valid());
}

}  // namespace
}  // namespace tp::test
