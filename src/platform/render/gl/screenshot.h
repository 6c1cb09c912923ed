// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace tp {

/// The current framebuffer's pixels as RGBA8, top row first (call before swapping).
std::vector<std::uint8_t> readFramebuffer(int width, int height);

/// Writes the current framebuffer to a PNG file; false with `error` set on failure.
bool saveScreenshot(const std::string& path, int width, int height, std::string& error);

}  // namespace tp
