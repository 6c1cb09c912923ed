// SPDX-License-Identifier: MIT
// Private to the gl module: draws the UI canvases over the 3D view.
#pragma once
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/gl/text_painter.h"
#include "platform/ui/draw_list.h"

namespace tp::gl {

class Painter2D;
class TextureCache;

/// Draws the UI (UISystem::drawables()) over what is already drawn, each
/// element over the ones before it: world-space canvases first, projected
/// through the main camera (over the 3D view, not hidden by it; an element
/// with a corner behind the camera is left out), then screen-space canvases
/// in sort order.
///
/// Images show their sprite (its texture from the texture cache; a texture
/// that fails to load shows the magenta checkerboard) or their plain colour,
/// whole or filled horizontally, vertically or radially. Texts are word
/// wrapped to their rectangle (and at '\n') and aligned in it; lines may run
/// out of it. An outline draws the element four times, shifted diagonally,
/// before it. Plain colours and text share the text atlas, so that they
/// batch into one draw call until a sprite's texture comes between.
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
  void image(const UIDrawable& d, const Placement& at);
  void text(const UIDrawable& d, const Placement& at);
  /// The lines of `text` broken to fit `width` pixels at `pixelSize`, cached.
  const std::vector<Line>& lines(const std::string& text, float pixelSize, float width);

  Painter2D& painter_;
  TextPainter& text_;
  TextureCache& textures_;
  std::vector<glm::vec2> shape_;
  std::vector<TextPainter::Quad> quads_;
  std::vector<std::pair<std::size_t, glm::vec2>> lineStarts_;  // each line's first quad and its origin
  std::unordered_map<std::string, std::vector<Line>> layouts_;
};

}  // namespace tp::gl
