// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <optional>

#include <stb/stb_image_write.h>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/gl/gl_fixture.h"
#include "platform/gl/ui_scene.h"
#include "platform/render/camera.h"
#include "platform/render/gl/gl_api.h"
#include "platform/render/gl/painter2d.h"
#include "platform/render/gl/screenshot.h"
#include "platform/render/gl/text_painter.h"
#include "platform/render/gl/texture_cache.h"
#include "platform/render/gl/ui_painter.h"
#include "platform/render/texture.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/selectable.h"
#include "platform/ui/slider.h"
#include "platform/ui/sprite.h"
#include "platform/ui/ui_events.h"

namespace tp {
namespace {

using testing::Image;
using testing::near;
using testing::screenCanvas;
using testing::uiRect;
namespace js = testing;

// The window, the UI's screen size and the pixel readback all use these numbers, so one UI unit on
// a screen canvas is one window pixel and the two systems differ only in the direction of y.
constexpr int W = 160, H = 120;
const glm::ivec3 black(0, 0, 0);

/// Lit pixels' bounds in window pixels (top-left origin); empty when none.
struct Bounds {
  // The bounds start inside out, so the first lit pixel sets both corners. With no lit pixel they
  // stay that way, so check empty() before relying on them.
  glm::ivec2 min{W, H}, max{-1, -1};
  int count = 0;
  bool empty() const { return count == 0; }
  // Both corners are inclusive, so the centre can fall on half a pixel: 20 and 139 give 79.5.
  glm::vec2 centre() const { return glm::vec2(min + max) * 0.5f; }
};

// Scans the whole image and widens the bounds at each pixel that is bright enough, so a test
// should have only the element it measures on screen.
Bounds litPixels(const Image& img, int threshold = 60) {
  Bounds b;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      glm::ivec3 p = img.at(x, y);
      // The threshold applies to the sum of the three channels: (20, 20, 19) sums to 59 and counts
      // as dark, (20, 20, 20) counts as lit.
      if (p.r + p.g + p.b < threshold) continue;
      b.min = glm::min(b.min, {x, y});
      b.max = glm::max(b.max, {x, y});
      ++b.count;
    }
  return b;
}

int countNear(const Image& img, glm::ivec3 colour, int tolerance) {
  int n = 0;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) n += near(img.at(x, y), colour, tolerance) ? 1 : 0;
  return n;
}

/// A UI scene drawn into a 160 x 120 window on a black background; the
/// screen, to the UI, is the same size. Pixels are read back in window
/// coordinates (top-left origin); `at` takes the UI's (bottom-left origin).
class UiPainterTest : public ::testing::Test {
 protected:
  // Screen size, sprite cache and texture cache are process-wide, so they are set to a known state
  // before each test. The process id in the folder name keeps test processes running at the same
  // time out of each other's files. The window is not opened here but in the test body, through
  // TP_UI_SETUP.
  UiPainterTest() {
    Camera::setScreenSize({W, H});
    Sprite::clearCache();
    textureDir = std::filesystem::temp_directory_path() / ("tp_ui_textures_" + std::to_string(::getpid()));
    std::filesystem::create_directories(textureDir);
    Texture::cache().setDirectory(textureDir);
    Texture::cache().clear();
  }
  ~UiPainterTest() override {
    // The UI painter was built on the other three, so it goes first, and the window goes last
    // because releasing GL objects needs its context.
    ui.reset();
    textures.reset();
    text.reset();
    painter.reset();
    window.reset();
    Sprite::clearCache();
    Texture::cache().clear();
    Texture::cache().setDirectory({});
    std::filesystem::remove_all(textureDir);
    // Puts back a size for the tests that run later in the same process and do not set their own.
    Camera::setScreenSize({1280, 720});
  }

  // Takes over the window and builds the painters in dependency order. An ASSERT in a helper only
  // returns from the helper, so the caller has to test for a fatal failure itself, as
  // TP_UI_SETUP_WITH_FONT does.
  void start(std::unique_ptr<GlWindow> opened, const std::string& font) {
    window = std::move(opened);
    std::string error;
    painter = std::make_unique<gl::Painter2D>();
    ASSERT_TRUE(painter->init(error)) << error;
    text = std::make_unique<gl::TextPainter>();
    // No assertion follows, which lets the missing font test get past this point and look at what
    // is drawn instead.
    text->init(font);
    textures = std::make_unique<gl::TextureCache>();
    ui = std::make_unique<gl::UiPainter>(*painter, *text, *textures);
  }

  // Accepts one object or a list of them, replaces the whole scene and steps the engine by one
  // frame. draw() does not step it, so whatever a test changes after loading must show through
  // drawing alone.
  void load(const Json& objects) {
    engine.replaceActiveScene(SceneLoader::parse(Json{{"objects", js::listOf(objects)}}, "test", "UiPainterTest"));
    engine.step(1.0 / 60);
  }
  // Looks up a slash-separated path from a root object, such as "Canvas/Narrow". It throws when
  // nothing matches, so a mistyped path fails the test rather than handing back a null pointer.
  GameObject& object(const std::string& path) {
    GameObject* o = engine.activeScene().findByPath(path);
    if (!o) throw std::runtime_error("no object " + path);
    return *o;
  }

  /// Clears to black, draws the UI and reads the window back.
  const Image& draw() {
    gl::glClearColor(0, 0, 0, 1);
    gl::glClear(GL_COLOR_BUFFER_BIT);
    ui->draw(W, H);
    // The readback replaces the previous frame, and the returned reference is to this member: a
    // test that compares two draws must keep its measurements, not the reference.
    frame = {W, H, readFramebuffer(W, H)};
    return frame;
  }
  /// The pixel at UI point (x, y), origin at the bottom-left.
  glm::ivec3 at(int x, int y) const { return frame.at(x, H - 1 - y); }

  /// Writes an RGBA PNG into the texture folder.
  void writeTexture(const std::string& name, int w, int h, const std::vector<std::uint8_t>& rgba) {
    // The file name without ".png" is the name by which scenes and Sprite::define refer to the
    // texture. Pixel rows are given from the top down, four bytes a pixel without padding.
    std::string path = (textureDir / (name + ".png")).string();
    ASSERT_TRUE(stbi_write_png(path.c_str(), w, h, 4, rgba.data(), w * 4));
  }

  std::filesystem::path textureDir;
  Engine engine;
  // Members are destroyed in reverse order of declaration, so the window stays above everything
  // that owns GL objects, and the UI painter stays below the three painters it was given.
  std::unique_ptr<GlWindow> window;
  std::unique_ptr<gl::Painter2D> painter;
  std::unique_ptr<gl::TextPainter> text;
  std::unique_ptr<gl::TextureCache> textures;
  std::unique_ptr<gl::UiPainter> ui;
  Image frame;
};

// This has to be a macro because its return must leave the test body; a function could only return
// from itself. The loop makes it a single statement and keeps opened_ in its own scope.
#define TP_UI_SETUP_WITH_FONT(font)                          \
  do {                                                       \
    TP_OPEN_TEST_WINDOW(opened_, GlApi::Auto, W, H);         \
    start(std::move(opened_), font);                         \
    if (::testing::Test::HasFatalFailure()) return;          \
  } while (0)
#define TP_UI_SETUP() TP_UI_SETUP_WITH_FONT(gl::defaultFontPath)

TEST_F(UiPainterTest, AnImageFillsItsRectangleCountedFromTheScreensBottomLeft) {
  TP_UI_SETUP();
  load(screenCanvas("Canvas", uiRect("Red", {10, 10}, {40, 20}, js::image({1, 0, 0, 1}))));
  draw();
  // Window row H - 20 = 100 is UI row 119 - 100 = 19, inside the rectangle's 10..29. Window row 20
  // is UI row 99, far above it.
  EXPECT_TRUE(near(frame.at(30, H - 20), {255, 0, 0}, 2)) << "the window's bottom rows";
  EXPECT_TRUE(near(frame.at(30, 20), black, 2)) << "not its top rows";
  EXPECT_TRUE(near(at(10, 10), {255, 0, 0}, 2)) << "the rectangle's first pixel";
  EXPECT_TRUE(near(at(49, 29), {255, 0, 0}, 2)) << "and its last";
  // The far edges are exclusive: starting at 10 with a width of 40, the last column is 49 and
  // column 50 is already background. The same holds for row 30.
  EXPECT_TRUE(near(at(50, 20), black, 2));
  EXPECT_TRUE(near(at(30, 30), black, 2));
  EXPECT_TRUE(near(at(9, 20), black, 2));
}

TEST_F(UiPainterTest, ATurnedElementIsDrawnTurned) {
  TP_UI_SETUP();
  Json bar = uiRect("Bar", {80, 60}, {100, 20}, js::image({1, 1, 0, 1}));
  // uiRect puts the RectTransform first in the list, so index 0 is the one to change. With the
  // pivot in the middle, (80, 60) becomes the bar's centre and the point it turns about.
  bar["components"][0]["pivot"] = {0.5, 0.5};
  bar["rotation"] = {0, 0, 90};
  load(screenCanvas("Canvas", bar));
  draw();
  // Lying flat the bar would cover x 30..130 and y 50..70; turned by 90 degrees it covers x 70..90
  // and y 10..110. So (80, 100) is lit only if it turned, and (120, 60) only if it did not.
  EXPECT_TRUE(near(at(80, 100), {255, 255, 0}, 2)) << "upright now";
  EXPECT_TRUE(near(at(80, 20), {255, 255, 0}, 2));
  EXPECT_TRUE(near(at(120, 60), black, 2)) << "no longer lying";
}

struct FillCase {
  const char* method;
  int origin;
  bool clockwise;
  float amount;
  // Left empty when the amount is 0, as no point of the image is filled then.
  std::optional<glm::vec2> filled;  // points of the 100 x 100 image, from its bottom-left corner
  glm::vec2 empty;
};

// GoogleTest finds this by the argument's type and uses it to name the parameter in a failure
// message, instead of dumping the struct's bytes.
void PrintTo(const FillCase& c, std::ostream* os) {
  *os << c.method << " fill of " << c.amount << " from origin " << c.origin << (c.clockwise ? ", clockwise" : ", counter-clockwise");
}

class FilledImages : public UiPainterTest, public ::testing::WithParamInterface<FillCase> {};

TEST_P(FilledImages, ShowOnlyTheirFilledPart) {
  TP_UI_SETUP();
  const FillCase& c = GetParam();
  Json bar = js::image({0, 1, 0, 1}, {{"imageType", "Filled"},
                                      {"fillMethod", c.method},
                                      {"fillOrigin", c.origin},
                                      {"fillClockwise", c.clockwise},
                                      {"fillAmount", c.amount}});
  load(screenCanvas("Canvas", uiRect("Bar", {30, 10}, {100, 100}, bar)));
  draw();
  // Moves a point of the image to the screen by adding the image's corner (30, 10): (12, 50) is
  // read at (42, 60).
  auto pixel = [&](glm::vec2 p) { return at(30 + static_cast<int>(p.x), 10 + static_cast<int>(p.y)); };
  if (c.filled) {
    EXPECT_TRUE(near(pixel(*c.filled), {0, 255, 0}, 2)) << "filled at " << c.filled->x << ", " << c.filled->y;
  }
  EXPECT_TRUE(near(pixel(c.empty), black, 2)) << "empty at " << c.empty.x << ", " << c.empty.y;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FilledImages,
    ::testing::Values(FillCase{"Horizontal", 0, true, 0.25f, glm::vec2(12, 50), {50, 50}},
                      FillCase{"Horizontal", 1, true, 0.25f, glm::vec2(88, 50), {50, 50}},
                      FillCase{"Vertical", 0, true, 0.25f, glm::vec2(50, 12), {50, 50}},
                      FillCase{"Vertical", 1, true, 0.25f, glm::vec2(50, 88), {50, 50}},
                      FillCase{"Radial", 0, true, 0.25f, glm::vec2(25, 25), {75, 25}},
                      FillCase{"Radial", 0, false, 0.25f, glm::vec2(75, 25), {25, 25}},
                      FillCase{"Radial", 2, true, 0.5f, glm::vec2(75, 80), {25, 50}},
                      FillCase{"Radial", 1, false, 0.75f, glm::vec2(25, 25), {75, 25}},
                      FillCase{"Radial", 3, true, 0.9f, glm::vec2(95, 5), {5, 40}},
                      FillCase{"Radial", 0, true, 0.0f, std::nullopt, {25, 25}}),
    [](const auto& info) { return std::string(info.param.method) + std::to_string(info.index); });

TEST_F(UiPainterTest, SpritesShowTheirPartOfTheTextureTheRightWayUp) {
  TP_UI_SETUP();
  // Top row: red, green; bottom row: blue, white.
  writeTexture("quads", 2, 2, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255});
  // The rectangle is in texture pixels with y growing downwards, so (1, 0) to (2, 1) is the green
  // pixel and (0, 1) to (1, 2) the blue one.
  Sprite::define("top_right", "quads", Rect{{1, 0}, {2, 1}});
  Sprite::define("bottom_left", "quads", Rect{{0, 1}, {1, 2}});
  // "Whole" names the texture itself, with no sprite defined for it. At 80 x 60, each of its four
  // pixels covers a 40 x 30 block, and the checks read one point in each block.
  load(screenCanvas("Canvas", {uiRect("Whole", {0, 60}, {80, 60}, js::image({1, 1, 1, 1}, {{"sprite", "quads"}})),
                               uiRect("TopRight", {90, 70}, {30, 30}, js::image({1, 1, 1, 1}, {{"sprite", "top_right"}})),
                               uiRect("BottomLeft", {90, 10}, {30, 30}, js::image({1, 1, 1, 1}, {{"sprite", "bottom_left"}})),
                               uiRect("Tinted", {10, 10}, {30, 30}, js::image({1, 0.5, 1, 1}, {{"sprite", "top_right"}}))}));
  draw();
  EXPECT_TRUE(near(at(20, 100), {255, 0, 0}, 2)) << "the texture's top-left at the image's top-left";
  EXPECT_TRUE(near(at(60, 100), {0, 255, 0}, 2));
  EXPECT_TRUE(near(at(20, 75), {0, 0, 255}, 2));
  EXPECT_TRUE(near(at(60, 75), {255, 255, 255}, 2));
  EXPECT_TRUE(near(at(105, 85), {0, 255, 0}, 2)) << "a sprite's rectangle counts from the texture's top-left";
  EXPECT_TRUE(near(at(105, 25), {0, 0, 255}, 2));
  // The tint multiplies channel by channel: green 255 times 0.5 is about 128, while red and blue
  // are 0 whatever their tint.
  EXPECT_TRUE(near(at(25, 25), {0, 128, 0}, 2)) << "the image's colour tints the sprite";
}

TEST_F(UiPainterTest, ATextureThatFailsToLoadShowsTheCheckerboardAndLogsOnce) {
  TP_UI_SETUP();
  // The capture starts before the scene loads and lasts over both draws, so a message repeated in
  // the second frame would raise the count to 2.
  ScopedLogCapture log;
  Sprite::define("ghost", "no_such_ui_texture");
  load(screenCanvas("Canvas", uiRect("Ghost", {20, 20}, {120, 80}, js::image({1, 1, 1, 1}, {{"sprite", "ghost"}}))));
  draw();
  draw();
  // Half of 9600 pixels is 4800; the bound of 2000 leaves room for a different size or phase of
  // the squares.
  EXPECT_GT(countNear(frame, {255, 0, 255}, 10), 2000) << "about half of 120 x 80 pixels are magenta";
  EXPECT_EQ(log.count("no_such_ui_texture"), 1);
}

TEST_F(UiPainterTest, AFontThatFailsToLoadDrawsMagentaBoxesAndLogsOnce) {
  // The capture opens before the setup, unlike in the texture test, because the font is handed to
  // the text painter during setup.
  ScopedLogCapture log;
  TP_UI_SETUP_WITH_FONT("/no/such/font.ttf");
  load(screenCanvas("Canvas", uiRect("Label", {10, 40}, {140, 40}, js::text("Hello", 24, {1, 1, 1, 1}))));
  draw();
  draw();
  EXPECT_GT(countNear(frame, {255, 0, 255}, 10), 60) << "a hollow box per letter";
  // The label asks for white, so no white pixel means the boxes ignore the text's own colour.
  EXPECT_EQ(countNear(frame, {255, 255, 255}, 10), 0);
  EXPECT_EQ(log.count("does not load"), 1) << "told once, not at every frame";
}

struct AlignCase {
  const char* alignment;
  // Here y runs downwards, as in the window, unlike the UI points used in most other tests.
  glm::vec2 where;  // 0 left/top, 0.5 centre, 1 right/bottom of the rectangle
};

void PrintTo(const AlignCase& c, std::ostream* os) { *os << c.alignment; }

class TextAlignment : public UiPainterTest, public ::testing::WithParamInterface<AlignCase> {};

TEST_P(TextAlignment, PlacesTheTextInItsRectangle) {
  TP_UI_SETUP();
  // Window rectangle: x 20..140, y 20..100.
  load(screenCanvas("Canvas", uiRect("Label", {20, 20}, {120, 80}, js::text("HI", 20, {1, 0.8, 0, 1}, GetParam().alignment))));
  draw();
  Bounds b = litPixels(frame);
  ASSERT_FALSE(b.empty());
  // For MiddleCenter this is (20, 20) + 0.5 * (120, 80) = (80, 60); for LowerRight it is (140,
  // 100).
  glm::vec2 want = glm::vec2(20, 20) + GetParam().where * glm::vec2(120, 80);
  // Compares the part of the text that the alignment pins down: its near edge for 0, its far edge
  // for 1, its middle otherwise. The exact float comparisons work because 0 and 1 come straight
  // from the case table.
  glm::vec2 got(GetParam().where.x == 0 ? b.min.x : GetParam().where.x == 1 ? b.max.x : b.centre().x,
                GetParam().where.y == 0 ? b.min.y : GetParam().where.y == 1 ? b.max.y : b.centre().y);
  EXPECT_NEAR(got.x, want.x, 4) << "text bounds x " << b.min.x << ".." << b.max.x;
  EXPECT_NEAR(got.y, want.y, 8) << "text bounds y " << b.min.y << ".." << b.max.y;
  EXPECT_GT(countNear(frame, {255, 204, 0}, 12), 20) << "the letters' insides are in the text's colour";
}

INSTANTIATE_TEST_SUITE_P(Cases, TextAlignment,
                         ::testing::Values(AlignCase{"UpperLeft", {0, 0}}, AlignCase{"MiddleCenter", {0.5f, 0.5f}},
                                           AlignCase{"LowerRight", {1, 1}}, AlignCase{"UpperCenter", {0.5f, 0}},
                                           AlignCase{"MiddleRight", {1, 0.5f}}),
                         [](const auto& info) { return std::string(info.param.alignment); });

TEST_F(UiPainterTest, TextWrapsAtWordsToItsWidthAndAtNewLines) {
  TP_UI_SETUP();
  const std::string words = "one two three four";
  load(screenCanvas("Canvas", {uiRect("Wide", {0, 80}, {160, 40}, js::text(words, 14, {1, 1, 1, 1})),
                               uiRect("Narrow", {0, 0}, {60, 80}, js::text(words, 14, {1, 1, 1, 1})),
                               uiRect("Lines", {100, 0}, {60, 80}, js::text("a\nb\nc", 14, {1, 1, 1, 1}))}));
  // litPixels cannot tell elements apart, so one label at a time is left active while the other
  // two are hidden.
  object("Canvas/Narrow").setActive(false);
  object("Canvas/Lines").setActive(false);
  draw();
  Bounds wide = litPixels(frame);
  // The line height comes from the painter itself, so the limits below follow the font in use
  // rather than fixed pixel counts.
  const float line = text->lineHeight(14);
  EXPECT_LT(wide.max.y - wide.min.y, line * 1.2f) << "one line";

  object("Canvas/Wide").setActive(false);
  object("Canvas/Narrow").setActive(true);
  draw();
  Bounds narrow = litPixels(frame);
  // Two lines of text span less than two line heights from first to last lit pixel, so a larger
  // span needs a third line.
  EXPECT_GT(narrow.max.y - narrow.min.y, line * 2) << "three lines or more";
  EXPECT_LE(narrow.max.x, 60 + 2) << "no line runs past the rectangle";

  object("Canvas/Narrow").setActive(false);
  object("Canvas/Lines").setActive(true);
  draw();
  Bounds lines = litPixels(frame);
  EXPECT_GT(lines.max.y - lines.min.y, line * 2) << "a line per part";
  // Had the line breaks been ignored, the three letters would stand side by side and spread wider
  // than one letter.
  EXPECT_LT(lines.max.x - lines.min.x, 14) << "each a single letter";
}

TEST_F(UiPainterTest, ButtonsShowTheTintOfTheirState) {
  TP_UI_SETUP();
  Json tints = {{"type", "Button"},
                {"highlightedColor", {1, 1, 1, 1}},
                {"pressedColor", {0.5, 0.5, 0.5, 1}},
                {"disabledColor", {0.5, 0.5, 0.5, 0.5}}};
  load(screenCanvas("Canvas", uiRect("Play", {40, 40}, {80, 40}, {js::image({1, 1, 0, 1}), tints})));
  draw();
  EXPECT_TRUE(near(at(80, 60), {255, 255, 0}, 2)) << "normal";
  UIEvents::pointerDown({80, 60});
  draw();
  // The pressed tint multiplies the image: (255, 255, 0) times 0.5 is about (128, 128, 0).
  EXPECT_TRUE(near(at(80, 60), {128, 128, 0}, 3)) << "pressed";
  UIEvents::pointerUp({80, 60});
  draw();
  EXPECT_TRUE(near(at(80, 60), {255, 255, 0}, 2)) << "released";
  object("Canvas/Play").getComponent<Selectable>()->interactable = false;
  draw();
  // The tint halves the colour to 128 and its alpha of 0.5 halves it again over black, which gives
  // 64.
  EXPECT_TRUE(near(at(80, 60), {64, 64, 0}, 3)) << "disabled: half the colour at half alpha, over black";
}

TEST_F(UiPainterTest, CanvasGroupsFadeEverythingBelowThem) {
  TP_UI_SETUP();
  Json group = {{"type", "CanvasGroup"}, {"alpha", 0.5}};
  load(screenCanvas("Canvas", uiRect("Outer", {0, 0}, {160, 120}, group,
                                     {uiRect("Panel", {10, 10}, {60, 60}, js::image({1, 1, 1, 1})),
                                      uiRect("Inner", {80, 0}, {80, 120}, group,
                                             uiRect("Deeper", {10, 10}, {60, 60}, js::image({1, 1, 1, 1})))})));
  draw();
  EXPECT_TRUE(near(at(40, 40), {128, 128, 128}, 3));
  // "Deeper" starts at 80 + 10 = 90, so (120, 40) is inside it. Its alpha is 0.5 * 0.5 = 0.25, and
  // white over black becomes 64; "Panel" has one group above it and becomes 128.
  EXPECT_TRUE(near(at(120, 40), {64, 64, 64}, 3)) << "nested groups multiply";
}

TEST_F(UiPainterTest, CanvasesDrawInSortOrderWhateverTheirSceneOrder) {
  TP_UI_SETUP();
  // Red comes first in the scene but has the higher order, so drawing in scene order would put
  // blue on top. They overlap at x 50..100, where the first point is read; x 125 belongs to blue
  // alone.
  load({screenCanvas("Red", uiRect("R", {0, 0}, {100, 100}, js::image({1, 0, 0, 1})), 2),
        screenCanvas("Blue", uiRect("B", {50, 0}, {100, 100}, js::image({0, 0, 1, 1})), 1)});
  draw();
  EXPECT_TRUE(near(at(75, 50), {255, 0, 0}, 2)) << "order 2 over order 1";
  EXPECT_TRUE(near(at(125, 50), {0, 0, 255}, 2));
  // Changed with no engine step before the next draw, so the order has to be taken afresh when
  // drawing.
  object("Blue").getComponent<Canvas>()->sortingOrder = 3;
  draw();
  EXPECT_TRUE(near(at(75, 50), {0, 0, 255}, 2));
}

TEST_F(UiPainterTest, AnOutlineRimsTheElementInItsColour) {
  TP_UI_SETUP();
  // The distance has one sign per axis, yet the rim is expected on all four sides. The element
  // covers x 60..100 and y 40..80, so the rim reaches x 57..103 and y 37..83: 58 is inside it, 55
  // is not.
  Json outline = {{"type", "Outline"}, {"effectColor", {0, 0, 1, 1}}, {"effectDistance", {3, -3}}};
  load(screenCanvas("Canvas", uiRect("Framed", {60, 40}, {40, 40}, {js::image({1, 1, 1, 1}), outline})));
  draw();
  EXPECT_TRUE(near(at(80, 60), {255, 255, 255}, 2)) << "the element over its outline";
  EXPECT_TRUE(near(at(58, 60), {0, 0, 255}, 2)) << "left";
  EXPECT_TRUE(near(at(101, 60), {0, 0, 255}, 2)) << "right";
  EXPECT_TRUE(near(at(80, 38), {0, 0, 255}, 2)) << "below";
  EXPECT_TRUE(near(at(80, 82), {0, 0, 255}, 2)) << "above";
  EXPECT_TRUE(near(at(55, 60), black, 2)) << "no wider than its distance";
}

TEST_F(UiPainterTest, ASlidersFillFollowsItsValue) {
  TP_UI_SETUP();
  // Written out by hand because uiRect pins both anchors to the parent's corner, while this one
  // must stretch with its parent. The slider finds it through its id, "Fill".
  Json fill = {{"name", "Fill"},
               {"id", "Fill"},
               {"components",
                {{{"type", "RectTransform"}, {"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"sizeDelta", {0, 0}}},
                 js::image({0, 1, 0, 1})}}};
  Json slider = {{"type", "Slider"}, {"fillRect", "Fill"}, {"value", 0.25}};
  load(screenCanvas("Canvas", uiRect("Volume", {20, 50}, {120, 20}, {js::image({0.2, 0.2, 0.2, 1}), slider}, fill)));
  draw();
  // The track covers x 20..140. A value of 0.25 fills 30 pixels, up to x 50, so 30 is green and 70
  // is not; 0.75 fills up to x 110, between the later points 100 and 120.
  EXPECT_TRUE(near(at(30, 60), {0, 255, 0}, 2)) << "the first quarter";
  EXPECT_TRUE(near(at(70, 60), {51, 51, 51}, 2)) << "the track beyond it";
  object("Canvas/Volume").getComponent<Slider>()->setValue(0.75f);
  draw();
  EXPECT_TRUE(near(at(100, 60), {0, 255, 0}, 2));
  EXPECT_TRUE(near(at(120, 60), {51, 51, 51}, 2));
}

TEST_F(UiPainterTest, AWorldSpaceCanvasIsSeenThroughTheMainCamera) {
  TP_UI_SETUP();
  Json camera = {{"name", "Camera"}, {"tag", "MainCamera"}, {"position", {0, 0, -5}}, {"components", {{{"type", "Camera"}}}}};
  Json stretch = {{"type", "RectTransform"}, {"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"sizeDelta", {0, 0}}};
  Json panel = {{"name", "Panel"}, {"components", {stretch, js::image({0, 1, 1, 1})}}};
  Json label = {{"name", "Label"}, {"components", {stretch, js::text("W", 80, {1, 0, 0, 1}, "MiddleCenter")}}};
  // A 1 x 1 unit panel, 1.5 units right of the camera's axis, 5 units ahead (the
  // anchored position places a root canvas in the world).
  Json world = {{"name", "World"},
                {"scale", {0.01, 0.01, 0.01}},
                {"components", {{{"type", "RectTransform"}, {"anchoredPosition", {1.5, 0}}, {"sizeDelta", {100, 100}}},
                                {{"type", "Canvas"}, {"renderMode", "WorldSpace"}}}},
                {"children", {panel, label}}};
  load({camera, world});
  draw();
  // 1.5 units at 5 units' distance with a 60 degree view: 1.5 / (5 tan 30) of half the height.
  const int centre = W / 2 + static_cast<int>(1.5 / (5 * std::tan(glm::radians(30.0))) * (H / 2));
  const int half = static_cast<int>(0.5 / (5 * std::tan(glm::radians(30.0))) * (H / 2));
  EXPECT_TRUE(near(frame.at(centre - half + 2, H / 2 - half + 2), {0, 255, 255}, 2)) << "its top-left corner";
  EXPECT_TRUE(near(frame.at(centre + half - 2, H / 2 + half - 2), {0, 255, 255}, 2)) << "its bottom-right corner";
  EXPECT_TRUE(near(frame.at(centre - half - 3, H / 2), black, 2));
  EXPECT_TRUE(near(frame.at(W / 2, H / 2), black, 2));
  int reddish = 0;
  // Counts pixels whose red clearly exceeds their green, which cyan and black never meet, so only
  // the label can add to it.
  for (int y = H / 2 - half; y < H / 2 + half; ++y)
    for (int x = centre - half; x < centre + half; ++x) reddish += frame.at(x, y).r > frame.at(x, y).g + 100 ? 1 : 0;
  EXPECT_GT(reddish, 20) << "its red text shows over the cyan panel";

  // Half a turn about the vertical axis puts the panel behind the camera. A projection that
  // ignored the sign of the depth would still show it, mirrored.
  object("Camera").node().setEulerAngles({0, 180, 0});
  draw();
  EXPECT_TRUE(litPixels(frame).empty()) << "behind the camera nothing shows";
}

TEST_F(UiPainterTest, ElementsSideBySideBatchByTextureInWhateverOrder) {
  TP_UI_SETUP();
  writeTexture("dot", 1, 1, {255, 255, 255, 255});
  Json children = Json::array();
  // Plain box, label and icon take turns in the child list, so batching only neighbours would need
  // a draw call for nearly every element. Columns are 30 apart and rows start at 0, 30 and 60, so
  // nothing overlaps and regrouping cannot change the picture.
  for (int i = 0; i < 5; ++i) {
    std::string n = std::to_string(i);
    children.push_back(uiRect("Box" + n, {i * 30.0f, 0}, {25, 25}, js::image({1, 1, 1, 1})));
    children.push_back(uiRect("Label" + n, {i * 30.0f, 30}, {30, 20}, js::text("L" + n, 12, {1, 1, 1, 1})));
    children.push_back(uiRect("Icon" + n, {i * 30.0f, 60}, {25, 25}, js::image({1, 1, 1, 1}, {{"sprite", "dot"}})));
  }
  load(screenCanvas("Canvas", children));
  draw();
  EXPECT_EQ(painter->drawCalls(), 3) << "the plain images, the text and the icons, one call each";
  EXPECT_TRUE(near(at(10, 70), {255, 255, 255}, 2)) << "the icons are drawn";
}

TEST_F(UiPainterTest, BatchingKeepsOverlappingElementsInDrawOrder) {
  TP_UI_SETUP();
  writeTexture("greenery", 1, 1, {0, 255, 0, 255});
  // Red (plain), then green (its own texture) over it, then blue (plain) over green;
  // a plain white square far from them could join red's batch.
  load(screenCanvas("Canvas", {uiRect("Red", {10, 10}, {50, 50}, js::image({1, 0, 0, 1})),
                               uiRect("Green", {40, 10}, {50, 50}, js::image({1, 1, 1, 1}, {{"sprite", "greenery"}})),
                               uiRect("Blue", {70, 10}, {50, 50}, js::image({0, 0, 1, 1})),
                               uiRect("White", {130, 90}, {20, 20}, js::image({1, 1, 1, 1}))}));
  draw();
  EXPECT_TRUE(near(at(25, 35), {255, 0, 0}, 2));
  // This point is in the overlap of red and green, x 40..60, and the next one in that of green and
  // blue, x 70..90, so each shows which of the two was drawn later.
  EXPECT_TRUE(near(at(50, 35), {0, 255, 0}, 2)) << "green over red";
  EXPECT_TRUE(near(at(80, 35), {0, 0, 255}, 2)) << "blue over green";
  EXPECT_TRUE(near(at(140, 100), {255, 255, 255}, 2));
  // Blue shares red's texture but must come after green, which itself must come after red, so
  // three calls is the least possible. White touches none of them and needs no call of its own.
  EXPECT_EQ(painter->drawCalls(), 3);
}

}  // namespace
}  // namespace tp
