// SPDX-License-Identifier: MIT
#include "platform/render/gl/screenshot.h"

#include <stb/stb_image_write.h>

#include <cstring>

#include "platform/render/gl/gl_api.h"

namespace tp {

// Copies the current framebuffer back from GL and writes it out as a PNG. saveScreenshot takes its
// pixels from readFramebuffer, whose empty result for a zero or negative size becomes the "no
// size" error.
std::vector<std::uint8_t> readFramebuffer(int width, int height) {
  if (width <= 0 || height <= 0) return {};
  const std::size_t row = static_cast<std::size_t>(width) * 4;
  std::vector<std::uint8_t> bottomUp(row * height);
  gl::glPixelStorei(GL_PACK_ALIGNMENT, 1);
  gl::glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  std::vector<std::uint8_t> topDown(bottomUp.size());
  // GL returns the bottom row first, so the rows are copied in reverse: with height 3, output row
  // 0 comes from input row 2.
  for (int y = 0; y < height; ++y) std::memcpy(&topDown[row * y], &bottomUp[row * (height - 1 - y)], row);
  return topDown;
}

bool saveScreenshot(const std::string& path, int width, int height, std::string& error) {
  std::vector<std::uint8_t> pixels = readFramebuffer(width, height);
  if (pixels.empty()) {
    error = "nothing to capture: the window has no size";
    return false;
  }
  // Alpha is forced opaque: what the window shows is opaque.
  for (std::size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
  if (!stbi_write_png(path.c_str(), width, height, 4, pixels.data(), width * 4)) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

}  // namespace tp
