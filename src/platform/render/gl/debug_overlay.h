// SPDX-License-Identifier: MIT
// Private to the gl module: paints the debug overlay over the frame.
#pragma once
#include "platform/render/render_world.h"

namespace tp::gl {

class Painter2D;
class TextPainter;

/// Paints the frame's DebugDraw lines and labels, and the outline of every
/// trigger collider, seen through `view`, then clears the shapes. Nothing
/// while the overlay is off.
void paintDebugOverlay(Painter2D& painter, TextPainter& text, const ViewParams& view, int width, int height);

}  // namespace tp::gl
