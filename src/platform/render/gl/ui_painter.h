// SPDX-License-Identifier: MIT
// Private to the gl module: draws the UI canvases over the 3D view.
#pragma once
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/gl/painter2d.h"
#include "platform/render/gl/text_painter.h"
#include "platform/ui/draw_list.h"

namespace tp::gl {

class TextureCache;

/// Draws the UI (UISystem::drawables()) over what is already drawn, each
/// element over the ones before it: world-space canvases first, projected
/// through the main camera (over the 3D view, not hidden by it; an element
/// with a corner behind the camera is left out), then screen-space canvases
/// in sort order. Elements are batched by texture where that cannot change
/// the picture: one that overlaps none of the elements of other textures
/// between it and an earlier batch joins that batch.
///
/// Images show their sprite (its texture from the texture cache; a texture
/// that fails to load shows the magenta checkerboard) or their plain colour,
/// whole or filled horizontally, vertically or radially. Texts are word
/// wrapped to their rectangle (and at '\n') and aligned in it; lines may run
/// out of it. An outline draws the element four times, shifted diagonally,
/// before it.
class UiPainter {
 public:
  UiPainter(Painter2D& painter, TextPainter& text, TextureCache& textures)
      : painter_(painter), text_(text), textures_(textures) {}
  /// The running engine's UI for a `width` x `height` drawable (nothing
  /// without an engine or a UI).
  void draw(int width, int height);
  /// Draws `list` for a `width` x `height` drawable; world-space elements are
  /// seen through `viewProjection`.
  void draw(const std::vector<UIDrawable>& list, int width, int height, const glm::mat4& viewProjection);

 private:
  struct Placement;
  struct Line {
    std::string text;
    float width = 0;
  };
  /// The triangles of one element, all on one texture, and their window bounds.
  struct Piece {
    unsigned texture = 0;
    std::size_t begin = 0, end = 0;  // in vertices_
    glm::vec2 min{0.0f}, max{0.0f};
    int layer = 0;
  };
  /// Starts the next element's piece.
  void begin(unsigned texture);
  void add(const Painter2D::Vertex& a, const Painter2D::Vertex& b, const Painter2D::Vertex& c);
  /// The pieces in the order to draw them: fewer texture changes, same picture.
  const std::vector<std::size_t>& batchOrder();
  void image(const UIDrawable& d, const Placement& at);
  void text(const UIDrawable& d, const Placement& at);
  /// The lines of `text` broken to fit `width` pixels at `pixelSize`, cached.
  const std::vector<Line>& lines(const std::string& text, float pixelSize, float width);

  Painter2D& painter_;
  TextPainter& text_;
  TextureCache& textures_;
  std::vector<Painter2D::Vertex> vertices_;
  std::vector<Piece> pieces_;
  std::vector<std::size_t> order_;
  std::vector<glm::vec2> shape_;
  std::vector<TextPainter::Quad> quads_;
  std::vector<std::pair<std::size_t, glm::vec2>> lineStarts_;  // each line's first quad and its origin
  std::unordered_map<std::string, std::vector<Line>> layouts_;
};

}  // namespace tp::gl
