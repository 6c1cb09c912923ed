// SPDX-License-Identifier: MIT
#include "platform/render/gl/ui_painter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include <glm/gtc/constants.hpp>

#include "platform/render/gl/camera_view.h"
#include "platform/render/gl/painter2d.h"
#include "platform/render/gl/texture_cache.h"
#include "platform/render/texture.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"

namespace tp::gl {
namespace {

/// Larger text is rasterised at this size and scaled up.
constexpr float maxRasterSize = 160;
constexpr std::size_t maxCachedLayouts = 2048;

/// The points of a radial fill of `amount` of a full turn in the unit square
/// (x right, y up), starting at `origin` (0 bottom, 1 right, 2 top, 3 left):
/// the boundary from the start to the end of the sweep, corners included.
std::vector<glm::vec2> radialRim(float amount, int origin, bool clockwise) {
  const float start = glm::radians(-90.0f + 90.0f * static_cast<float>(origin));
  const float sweep = amount * glm::two_pi<float>();
  const float direction = clockwise ? -1.0f : 1.0f;
  auto boundary = [&](float s) {
    float angle = start + direction * s;
    glm::vec2 d(std::cos(angle), std::sin(angle));
    return glm::vec2(0.5f) + 0.5f * d / std::max(std::abs(d.x), std::abs(d.y));
  };
  std::vector<glm::vec2> rim{boundary(0)};
  // Every start lies halfway between two corners: corners come at 45, 135, ... degrees of sweep.
  for (float corner = glm::quarter_pi<float>(); corner < sweep; corner += glm::half_pi<float>())
    rim.push_back(boundary(corner));
  rim.push_back(boundary(sweep));
  return rim;
}

/// The triangles covering what an image shows, in its own unit square with
/// the origin at the top-left corner and y down.
void imageShape(const UIDrawable& d, std::vector<glm::vec2>& out) {
  out.clear();
  auto quad = [&](glm::vec2 min, glm::vec2 max) {
    out.insert(out.end(), {min, {max.x, min.y}, max, min, max, {min.x, max.y}});
  };
  if (d.type != ImageType::Filled) return quad({0, 0}, {1, 1});
  const float f = std::clamp(d.fillAmount, 0.0f, 1.0f);
  if (f <= 0) return;
  switch (d.fillMethod) {
    case FillMethod::Horizontal:
      return d.fillOrigin == 1 ? quad({1 - f, 0}, {1, 1}) : quad({0, 0}, {f, 1});
    case FillMethod::Vertical:
      return d.fillOrigin == 1 ? quad({0, 0}, {1, f}) : quad({0, 1 - f}, {1, 1});
    case FillMethod::Radial: {
      std::vector<glm::vec2> rim = radialRim(f, std::clamp(d.fillOrigin, 0, 3), d.fillClockwise);
      auto flip = [](glm::vec2 p) { return glm::vec2(p.x, 1 - p.y); };
      for (std::size_t i = 0; i + 1 < rim.size(); ++i) out.insert(out.end(), {glm::vec2(0.5f), flip(rim[i]), flip(rim[i + 1])});
      return;
    }
  }
}

/// A raster size for text whose size changes smoothly (world-space text under
/// a moving camera): steps of a quarter octave, so that few sizes are rendered.
float quantised(float pixelSize) { return std::exp2(std::round(std::log2(pixelSize) * 4) / 4); }

}  // namespace

/// Where an element lands in the window. Points of the element are given in
/// layout units from its top-left corner, y down: pixels on a screen-space
/// canvas; on a world-space one, canvas units times `unit`, the pixels one
/// canvas unit covers on screen now, so that text is rendered at about the
/// size it is seen. This is the one place where the UI's coordinates (origin
/// at the bottom-left, y up) become the painter's (origin at the top-left, y down).
struct UiPainter::Placement {
  std::array<glm::vec3, 4> corners;  // bottom-left, top-left, top-right, bottom-right
  bool world = false;
  glm::mat4 viewProjection{1.0f};
  glm::vec2 window{0.0f};
  glm::vec2 size{0.0f};
  /// Layout units per unit of the drawable's font sizes and outline distances.
  float unit = 1;

  glm::vec2 toWindow(glm::vec2 local) const {
    glm::vec2 t = local / size;
    glm::vec3 p = corners[1] + (corners[2] - corners[1]) * t.x + (corners[0] - corners[1]) * t.y;
    if (!world) return {p.x, window.y - p.y};
    glm::vec4 clip = viewProjection * glm::vec4(p, 1);
    glm::vec2 ndc = glm::vec2(clip) / clip.w;
    return {(ndc.x + 1) * 0.5f * window.x, (1 - ndc.y) * 0.5f * window.y};
  }

  /// False when the element cannot be seen (no area, or partly behind the camera).
  bool place(const UIDrawable& d, glm::vec2 windowSize, const glm::mat4& vp) {
    corners = d.corners;
    world = d.worldSpace;
    viewProjection = vp;
    window = windowSize;
    if (!world) {
      size = {glm::length(glm::vec2(corners[2] - corners[1])), glm::length(glm::vec2(corners[0] - corners[1]))};
      unit = 1;
      return size.x > 0 && size.y > 0;
    }
    for (const glm::vec3& c : corners)
      if ((vp * glm::vec4(c, 1)).w <= 1e-4f) return false;
    glm::vec2 canvasSize = d.graphic ? d.graphic->rectTransform().rect().size() : glm::vec2(0.0f);
    if (!(canvasSize.x > 0 && canvasSize.y > 0)) return false;
    size = canvasSize;  // so that toWindow maps the corners while unit is found
    glm::vec2 tl = toWindow({0, 0}), tr = toWindow({size.x, 0}), bl = toWindow({0, size.y});
    unit = 0.5f * (glm::distance(tl, tr) / canvasSize.x + glm::distance(tl, bl) / canvasSize.y);
    size = canvasSize * unit;
    return size.x > 0.01f && size.y > 0.01f;
  }
};

void UiPainter::draw(int width, int height) {
  UISystem* ui = UISystem::find();
  if (!ui) return;
  std::vector<UIDrawable> list = ui->drawables();
  if (list.empty()) return;
  ViewParams view = mainCameraView(width, height);
  draw(list, width, height, view.projection * view.view);
}

void UiPainter::draw(const std::vector<UIDrawable>& list, int width, int height, const glm::mat4& viewProjection) {
  vertices_.clear();
  pieces_.clear();
  const glm::vec2 window(static_cast<float>(width), static_cast<float>(height));
  Placement at;
  for (const UIDrawable& d : list) {
    if (d.color.a <= 0 && !(d.outline && d.outlineColor.a > 0)) continue;
    if (!at.place(d, window, viewProjection)) continue;
    if (d.kind == UIDrawable::Kind::Image) image(d, at);
    else text(d, at);
  }
  painter_.begin(width, height);
  for (std::size_t i : batchOrder()) {
    const Piece& p = pieces_[i];
    for (std::size_t v = p.begin; v + 2 < p.end; v += 3)
      painter_.triangle(p.texture, vertices_[v], vertices_[v + 1], vertices_[v + 2]);
  }
  painter_.end();
}

void UiPainter::begin(unsigned texture) {
  pieces_.push_back({texture, vertices_.size(), vertices_.size(), glm::vec2(std::numeric_limits<float>::max()), glm::vec2(std::numeric_limits<float>::lowest()), 0});
}

void UiPainter::add(const Painter2D::Vertex& a, const Painter2D::Vertex& b, const Painter2D::Vertex& c) {
  Piece& p = pieces_.back();
  vertices_.insert(vertices_.end(), {a, b, c});
  p.end = vertices_.size();
  p.min = glm::min(p.min, glm::min(a.position, glm::min(b.position, c.position)));
  p.max = glm::max(p.max, glm::max(a.position, glm::max(b.position, c.position)));
}

const std::vector<std::size_t>& UiPainter::batchOrder() {
  // An element goes one layer above every earlier element it overlaps that
  // uses another texture, and into the same layer as earlier ones of its own
  // texture. Drawing layer by layer, each layer texture by texture, keeps
  // every overlapping pair in order, and elements side by side share a batch.
  auto overlap = [](const Piece& a, const Piece& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
  };
  for (std::size_t i = 0; i < pieces_.size(); ++i) {
    Piece& p = pieces_[i];
    p.layer = 0;
    for (std::size_t j = 0; j < i; ++j)
      if (overlap(p, pieces_[j])) p.layer = std::max(p.layer, pieces_[j].layer + (pieces_[j].texture != p.texture ? 1 : 0));
  }
  order_.resize(pieces_.size());
  for (std::size_t i = 0; i < order_.size(); ++i) order_[i] = i;
  std::stable_sort(order_.begin(), order_.end(), [&](std::size_t a, std::size_t b) {
    const Piece &pa = pieces_[a], &pb = pieces_[b];
    if (pa.layer != pb.layer) return pa.layer < pb.layer;
    return pa.texture < pb.texture;
  });
  return order_;
}

void UiPainter::image(const UIDrawable& d, const Placement& at) {
  unsigned texture = 0;  // the plain colour
  glm::vec2 uvTopLeft(0.0f), uvBottomRight(0.0f);
  if (d.sprite.valid()) {
    if (std::shared_ptr<Texture> t = d.sprite.texture(); t && t->width() > 0 && t->height() > 0) {
      texture = textures_.get(t.get());
      uvTopLeft = {0, 1};
      uvBottomRight = {1, 0};
      // Texture rows run from the top, uv v from the bottom.
      if (auto r = d.sprite.pixelRect(); r && !t->isPlaceholder()) {
        glm::vec2 size(static_cast<float>(t->width()), static_cast<float>(t->height()));
        uvTopLeft = {r->min.x / size.x, 1 - r->min.y / size.y};
        uvBottomRight = {r->max.x / size.x, 1 - r->max.y / size.y};
      }
    }
  }
  imageShape(d, shape_);
  if (shape_.empty()) return;
  begin(texture);
  auto emit = [&](glm::vec4 color, glm::vec2 offset) {
    if (color.a <= 0) return;
    const std::uint32_t c = Painter2D::pack(color);
    Painter2D::Vertex v[3];
    for (std::size_t i = 0; i + 2 < shape_.size(); i += 3) {
      for (int k = 0; k < 3; ++k) {
        glm::vec2 t = shape_[i + k];
        v[k] = {at.toWindow(t * at.size + offset), uvTopLeft + (uvBottomRight - uvTopLeft) * t, c};
      }
      add(v[0], v[1], v[2]);
    }
  };
  if (d.outline) {
    glm::vec2 o = d.outlineDistance * at.unit;
    for (glm::vec2 s : {glm::vec2(1, 1), glm::vec2(1, -1), glm::vec2(-1, 1), glm::vec2(-1, -1)})
      emit(d.outlineColor, o * s);
  }
  emit(d.color, {0, 0});
}

void UiPainter::text(const UIDrawable& d, const Placement& at) {
  if (d.text.empty()) return;
  const float pixelSize = d.fontSize * at.unit;
  if (!(pixelSize >= 1)) return;
  float raster = at.world ? quantised(pixelSize) : std::round(pixelSize);
  raster = std::clamp(raster, 1.0f, maxRasterSize);
  const float scale = pixelSize / raster;  // layout units per raster pixel
  const std::vector<Line>& broken = lines(d.text, raster, at.size.x / scale);
  const float lineHeight = text_.lineHeight(raster) * scale;
  const float blockHeight = lineHeight * static_cast<float>(broken.size());

  const int anchor = static_cast<int>(d.alignment);
  const int column = anchor % 3, row = anchor / 3;  // left, centre, right; upper, middle, lower
  const float top = row == 0 ? 0 : row == 1 ? (at.size.y - blockHeight) * 0.5f : at.size.y - blockHeight;

  quads_.clear();
  std::vector<std::pair<std::size_t, glm::vec2>>& starts = lineStarts_;
  starts.clear();
  for (std::size_t i = 0; i < broken.size(); ++i) {
    const float w = broken[i].width * scale;
    const float left = column == 0 ? 0 : column == 1 ? (at.size.x - w) * 0.5f : at.size.x - w;
    starts.emplace_back(quads_.size(), glm::vec2(left, top + lineHeight * static_cast<float>(i)));
    text_.quads(broken[i].text, raster, quads_);
  }

  if (quads_.empty()) return;
  begin(text_.atlas());
  auto emit = [&](glm::vec4 color, glm::vec2 offset) {
    if (color.a <= 0) return;
    const std::uint32_t c = Painter2D::pack(color), magenta = Painter2D::pack({1, 0, 1, color.a});
    std::size_t line = 0;
    glm::vec2 snap(0.0f);
    for (std::size_t q = 0; q < quads_.size(); ++q) {
      while (line < starts.size() && starts[line].first == q) {
        // Whole pixels on screen keep the glyphs crisp.
        glm::vec2 origin = at.toWindow(starts[line].second + offset);
        snap = at.world ? glm::vec2(0.0f) : glm::round(origin) - origin;
        ++line;
      }
      const TextPainter::Quad& g = quads_[q];
      glm::vec2 base = starts[line - 1].second + offset;
      auto corner = [&](glm::vec2 p, glm::vec2 uv) {
        return Painter2D::Vertex{at.toWindow(base + p * scale) + snap, uv, g.placeholder ? magenta : c};
      };
      Painter2D::Vertex tl = corner(g.min, g.uv0), tr = corner({g.max.x, g.min.y}, {g.uv1.x, g.uv0.y}),
                        br = corner(g.max, g.uv1), bl = corner({g.min.x, g.max.y}, {g.uv0.x, g.uv1.y});
      add(tl, tr, br);
      add(tl, br, bl);
    }
  };
  if (d.outline) {
    glm::vec2 o = d.outlineDistance * at.unit;
    for (glm::vec2 s : {glm::vec2(1, 1), glm::vec2(1, -1), glm::vec2(-1, 1), glm::vec2(-1, -1)})
      emit(d.outlineColor, o * s);
  }
  emit(d.color, {0, 0});
}

const std::vector<UiPainter::Line>& UiPainter::lines(const std::string& text, float pixelSize, float width) {
  std::string key = text;
  key += '\x1f';
  key += std::to_string(static_cast<int>(pixelSize));
  key += '\x1f';
  key += std::to_string(static_cast<long>(std::floor(width)));
  if (auto it = layouts_.find(key); it != layouts_.end()) return it->second;
  if (layouts_.size() >= maxCachedLayouts) layouts_.clear();

  std::vector<Line> out;
  auto push = [&](std::string line) {
    float w = line.empty() ? 0 : text_.measure(line, pixelSize).x;
    out.push_back({std::move(line), w});
  };
  std::size_t begin = 0;
  while (begin <= text.size()) {
    std::size_t end = std::min(text.find('\n', begin), text.size());
    std::string_view paragraph(text.data() + begin, end - begin);
    std::string line;
    std::size_t at = 0;
    while (at <= paragraph.size()) {
      std::size_t space = std::min(paragraph.find(' ', at), paragraph.size());
      std::string_view word = paragraph.substr(at, space - at);
      std::string candidate = line.empty() ? std::string(word) : line + ' ' + std::string(word);
      if (!line.empty() && text_.measure(candidate, pixelSize).x > width) {
        push(std::move(line));
        line = std::string(word);
      } else {
        line = std::move(candidate);
      }
      at = space + 1;
    }
    push(std::move(line));
    begin = end + 1;
  }
  return layouts_.emplace(std::move(key), std::move(out)).first->second;
}

}  // namespace tp::gl
