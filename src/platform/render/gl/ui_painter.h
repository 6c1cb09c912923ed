// SPDX-License-Identifier: MIT
// Private to the gl module: draws the UI canvases over the 3D view.
#pragma once

namespace tp::gl {

class Painter2D;
class TextPainter;
class TextureCache;

/// Draws every screen-space canvas in sort order over what is already drawn.
class UiPainter {
 public:
  UiPainter(Painter2D& painter, TextPainter& text, TextureCache& textures)
      : painter_(painter), text_(text), textures_(textures) {}
  void draw(int width, int height);

 private:
  Painter2D& painter_;
  TextPainter& text_;
  TextureCache& textures_;
};

}  // namespace tp::gl
