// SPDX-License-Identifier: MIT
#include "platform/render/gl/ui_painter.h"

#include "platform/render/gl/painter2d.h"
#include "platform/render/gl/text_painter.h"
#include "platform/render/gl/texture_cache.h"

namespace tp::gl {

void UiPainter::draw(int width, int height) {
  painter_.begin(width, height);
  painter_.end();
}

}  // namespace tp::gl
