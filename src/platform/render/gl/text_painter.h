// SPDX-License-Identifier: MIT
// Private to the gl module.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

typedef struct _TTF_Font TTF_Font;

namespace tp::gl {

class Painter2D;

inline constexpr const char* defaultFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

/// Text through SDL2_ttf: each glyph of each pixel size is rendered once into
/// one shared atlas texture, which also holds a white block for solid shapes,
/// so that text and plain rectangles batch into the same draw call.
/// A font that fails to load logs once and draws hollow boxes instead of glyphs.
class TextPainter {
 public:
  TextPainter();
  ~TextPainter();
  TextPainter(const TextPainter&) = delete;
  TextPainter& operator=(const TextPainter&) = delete;

  void init(std::string fontPath = defaultFontPath);
  unsigned atlas() const { return atlas_; }
  /// A uv inside the atlas's white block.
  glm::vec2 whiteUv() const;
  bool fontLoaded() const { return fontOk_; }

  /// Width and height of one line of `text` at `pixelSize`.
  glm::vec2 measure(std::string_view text, float pixelSize);
  float lineHeight(float pixelSize);
  /// Draws one line with its top-left corner at `topLeft`.
  void draw(Painter2D& painter, std::string_view text, glm::vec2 topLeft, float pixelSize, glm::vec4 color);

  /// One piece of a drawn line: pixels from the line's top-left corner and
  /// uvs in the atlas. Without a font the pieces are the bars of hollow boxes
  /// on the white block, drawn in magenta (`placeholder`).
  struct Quad {
    glm::vec2 min, max, uv0, uv1;
    bool placeholder = false;
  };
  /// The pieces draw() would add for one line of `text`, appended to `out`,
  /// for callers that place them themselves (rotated or projected text).
  void quads(std::string_view text, float pixelSize, std::vector<Quad>& out);

 private:
  struct Glyph {
    int x = 0, y = 0, w = 0, h = 0;  // in the atlas
    int offsetX = 0;                 // from the pen to the bitmap's left edge
    int advance = 0;
  };
  TTF_Font* font(int size);
  const Glyph& glyph(int size, std::uint32_t codepoint);
  void resetAtlas();
  template <class F>
  void layout(std::string_view text, int size, F&& each);

  std::string path_;
  bool fontOk_ = false;
  bool reported_ = false;
  std::map<int, TTF_Font*> fonts_;
  std::unordered_map<std::uint64_t, Glyph> glyphs_;
  std::vector<Quad> scratch_;
  unsigned atlas_ = 0;
  int penX_ = 0, penY_ = 0, rowHeight_ = 0;
};

/// Decodes one UTF-8 code point at `i` and moves past it; bad bytes give U+FFFD.
std::uint32_t nextCodepoint(std::string_view text, std::size_t& i);

}  // namespace tp::gl
