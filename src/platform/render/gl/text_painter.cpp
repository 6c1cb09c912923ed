// SPDX-License-Identifier: MIT
#include "platform/render/gl/text_painter.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/log.h"
#include "platform/render/gl/gl_api.h"
#include "platform/render/gl/painter2d.h"

namespace tp::gl {
namespace {
// Draws UTF-8 text as textured quads from one atlas that is filled with glyphs as they are first
// used. layout decodes the text and walks the pen along it; measure and quads both run on it, so
// sizes and drawn positions agree, and draw hands the quads to the painter. The atlas also holds a
// small white block, which lets the boxes shown without a font use the same texture. init must run
// first, with a GL context current.
constexpr int atlasSize = 1024;
constexpr int whiteBlock = 4;
}  // namespace

// Decodes the UTF-8 character at i and moves i past it; i must be below s.size(). Bytes C3 A9 give
// (0x03 << 6) | 0x29 = 0xE9 and move i by 2.
std::uint32_t nextCodepoint(std::string_view s, std::size_t& i) {
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char c = byte(i);
  // The lead byte's top bits tell how many bytes follow: 110 one, 1110 two, 11110 three. Anything
  // else from 0x80 up cannot start a character.
  int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
  // A bad lead byte or a sequence cut off by the end still moves i by one, so a loop over the text
  // always ends.
  if (extra < 0 || i + extra >= s.size()) {
    ++i;
    return 0xFFFD;
  }
  std::uint32_t cp = extra == 0 ? c : c & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    unsigned char n = byte(i + k);
    if ((n & 0xC0) != 0x80) {
      // Skips only the lead byte, so the byte that broke the sequence is decoded afresh: C3 41
      // gives U+FFFD, then "A".
      ++i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (n & 0x3F);
  }
  i += extra + 1;
  return cp;
}

TextPainter::TextPainter() = default;

TextPainter::~TextPainter() {
  for (auto& [size, f] : fonts_) TTF_CloseFont(f);
  if (TTF_WasInit()) TTF_Quit();
  if (atlas_) glDeleteTextures(1, &atlas_);
}

void TextPainter::init(std::string fontPath) {
  path_ = std::move(fontPath);
  if (TTF_Init() != 0) {
    error(std::string("text: SDL_ttf does not start (") + TTF_GetError() + "); text shows as boxes");
    // Keeps font() from logging a second message for the same cause.
    reported_ = true;
  }
  // The atlas is made even when SDL_ttf fails, because the boxes need its white block.
  glGenTextures(1, &atlas_);
  glBindTexture(GL_TEXTURE_2D, atlas_);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  resetAtlas();
  fontOk_ = TTF_WasInit() && font(16) != nullptr;
}

// Empties the atlas and the glyph cache together, since cached positions mean nothing once the
// texture is blank. The pen starts at x = 5, one pixel clear of the white block.
void TextPainter::resetAtlas() {
  std::vector<std::uint8_t> blank(static_cast<std::size_t>(atlasSize) * atlasSize * 4, 0);
  for (int y = 0; y < whiteBlock; ++y)
    std::fill_n(&blank[static_cast<std::size_t>(y) * atlasSize * 4], whiteBlock * 4, 255);
  glBindTexture(GL_TEXTURE_2D, atlas_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, atlasSize, atlasSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, blank.data());
  glyphs_.clear();
  penX_ = whiteBlock + 1;
  penY_ = 0;
  rowHeight_ = whiteBlock + 1;
}

// The middle of the block, 2 / 1024, where linear filtering reads white texels only.
glm::vec2 TextPainter::whiteUv() const { return glm::vec2(whiteBlock * 0.5f / atlasSize); }

TTF_Font* TextPainter::font(int size) {
  auto it = fonts_.find(size);
  if (it != fonts_.end()) return it->second;
  TTF_Font* f = TTF_WasInit() ? TTF_OpenFont(path_.c_str(), size) : nullptr;
  if (!f && !reported_) {
    reported_ = true;
    error("text: font " + path_ + " does not load (" + TTF_GetError() + "); text shows as boxes");
  }
  // A failed load is stored as null too, so the file is not tried again for that size.
  fonts_.emplace(size, f);
  return f;
}

// Returns the cached glyph or renders it and packs it into the atlas, left to right in rows. The
// reference is good only until resetAtlas clears the cache, which a later call may cause, so use
// it before asking for another glyph.
const TextPainter::Glyph& TextPainter::glyph(int size, std::uint32_t cp) {
  // The size fills the upper 32 bits and the code point the lower, so each size has its own entry.
  std::uint64_t key = (static_cast<std::uint64_t>(size) << 32) | cp;
  auto it = glyphs_.find(key);
  if (it != glyphs_.end()) return it->second;
  Glyph g;
  TTF_Font* f = font(size);
  int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
  if (f && TTF_GlyphMetrics32(f, cp, &minx, &maxx, &miny, &maxy, &advance) == 0) g.advance = advance;
  SDL_Surface* rendered = f ? TTF_RenderGlyph32_Blended(f, cp, SDL_Color{255, 255, 255, 255}) : nullptr;
  SDL_Surface* rgba = rendered ? SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
  // A glyph with no image, or one too big for the atlas, gets no place in it but is still cached
  // with its advance.
  if (rgba && rgba->w > 0 && rgba->h > 0 && rgba->w < atlasSize && rgba->h < atlasSize) {
    // The extra pixel is a gap that keeps linear filtering from picking up a neighbour. At penX_
    // 1000 a glyph 30 wide needs 1031, so it opens a new row.
    if (penX_ + rgba->w + 1 > atlasSize) {
      penX_ = 0;
      penY_ += rowHeight_;
      rowHeight_ = 0;
    }
    if (penY_ + rgba->h + 1 > atlasSize) {
      resetAtlas();  // full: start again; glyphs come back as they are used
      return glyph(size, cp);
    }
    g.x = penX_;
    g.y = penY_;
    g.w = rgba->w;
    g.h = rgba->h;
    // Only a negative minx moves the image: -2 starts it two pixels left of the pen, 3 leaves it
    // at the pen.
    g.offsetX = std::min(minx, 0);
    glBindTexture(GL_TEXTURE_2D, atlas_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Rows may be padded: upload one at a time when they are.
    if (rgba->pitch == rgba->w * 4) {
      glTexSubImage2D(GL_TEXTURE_2D, 0, g.x, g.y, g.w, g.h, GL_RGBA, GL_UNSIGNED_BYTE, rgba->pixels);
    } else {
      for (int row = 0; row < g.h; ++row)
        glTexSubImage2D(GL_TEXTURE_2D, 0, g.x, g.y + row, g.w, 1, GL_RGBA, GL_UNSIGNED_BYTE,
                        static_cast<const std::uint8_t*>(rgba->pixels) + row * rgba->pitch);
    }
    penX_ += g.w + 1;
    rowHeight_ = std::max(rowHeight_, g.h + 1);
  }
  if (rgba) SDL_FreeSurface(rgba);
  if (rendered) SDL_FreeSurface(rendered);
  return glyphs_.emplace(key, g).first->second;
}

float TextPainter::lineHeight(float pixelSize) {
  // Fonts are opened at whole sizes: 15.6 becomes 16, and 0.3 is raised to 1.
  int size = std::max(1, static_cast<int>(std::lround(pixelSize)));
  TTF_Font* f = font(size);
  return f ? static_cast<float>(TTF_FontHeight(f)) : size * 1.2f;
}

// Calls each(code point, glyph, pen) for every character, with a null glyph when the font is
// missing. The pen is the character's left edge in pixels from the start of the text, kerning
// included.
template <class F>
void TextPainter::layout(std::string_view text, int size, F&& each) {
  TTF_Font* f = font(size);
  float pen = 0;
  std::uint32_t previous = 0;
  for (std::size_t i = 0; i < text.size();) {
    std::uint32_t cp = nextCodepoint(text, i);
    if (!f) {  // no font: a hollow box per character
      each(cp, nullptr, pen);
      pen += size * 0.6f;
      continue;
    }
    if (previous) pen += static_cast<float>(TTF_GetFontKerningSizeGlyphs32(f, previous, cp));
    const Glyph& g = glyph(size, cp);
    each(cp, &g, pen);
    pen += static_cast<float>(g.advance);
    previous = cp;
  }
}

glm::vec2 TextPainter::measure(std::string_view text, float pixelSize) {
  int size = std::max(1, static_cast<int>(std::lround(pixelSize)));
  float width = 0;
  layout(text, size, [&](std::uint32_t, const Glyph* g, float pen) {
    // Without a font a character is 0.6 of the size wide: three at size 20 start at 0, 12 and 24
    // and measure 36.
    width = std::max(width, pen + (g ? static_cast<float>(g->advance) : size * 0.6f));
  });
  return {width, lineHeight(pixelSize)};
}

void TextPainter::quads(std::string_view text, float pixelSize, std::vector<Quad>& out) {
  int size = std::max(1, static_cast<int>(std::lround(pixelSize)));
  const float inv = 1.0f / atlasSize;
  const float height = lineHeight(pixelSize);
  layout(text, size, [&](std::uint32_t cp, const Glyph* g, float pen) {
    if (!g) {
      if (cp == ' ') return;
      glm::vec2 min(pen + size * 0.08f, height * 0.2f);
      glm::vec2 max = min + glm::vec2(size * 0.44f, height * 0.6f);
      // Four thin quads make the hollow box. Its lines are size / 12 thick but at least one pixel:
      // 2 at size 24, 1 at size 8.
      float t = std::max(1.0f, size / 12.0f);
      glm::vec2 uv = whiteUv();
      out.push_back({min, {max.x, min.y + t}, uv, uv, true});
      out.push_back({{min.x, max.y - t}, max, uv, uv, true});
      out.push_back({min, {min.x + t, max.y}, uv, uv, true});
      out.push_back({{max.x - t, min.y}, max, uv, uv, true});
      return;
    }
    // Characters without an image, such as a space, only move the pen.
    if (g->w == 0) return;
    glm::vec2 min(std::floor(pen) + g->offsetX, 0);
    out.push_back({min, min + glm::vec2(g->w, g->h), glm::vec2(g->x, g->y) * inv,
                   glm::vec2(g->x + g->w, g->y + g->h) * inv, false});
  });
}

void TextPainter::draw(Painter2D& painter, std::string_view text, glm::vec2 topLeft, float pixelSize, glm::vec4 color) {
  scratch_.clear();
  quads(text, pixelSize, scratch_);
  // Boxes ignore the text's colour but keep its alpha, so they fade along with it.
  const glm::vec4 magenta(1, 0, 1, color.a);
  for (const Quad& q : scratch_)
    painter.rect(atlas_, topLeft + q.min, topLeft + q.max, q.uv0, q.uv1, q.placeholder ? magenta : color);
}

}  // namespace tp::gl
