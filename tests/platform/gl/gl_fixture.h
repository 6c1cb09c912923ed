// SPDX-License-Identifier: MIT
// A small window on the test's own X server, with helpers to read pixels.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/gl/virtual_display.h"
#include "platform/render/gl/gl_window.h"

namespace tp::testing {

/// Opens a GL window of `width` x `height` on the virtual display, or skips
/// the test when Xvfb is not installed.
#define TP_OPEN_TEST_WINDOW(window, api_arg, width_arg, height_arg)                                       \
  std::unique_ptr<::tp::GlWindow> window;                                                     \
  do {                                                                                        \
    std::string why_;                                                                         \
    auto status_ = ::tp::testing::VirtualDisplay::ensure(why_);                               \
    if (status_ == ::tp::testing::VirtualDisplay::Status::NotInstalled) GTEST_SKIP() << why_; \
    ASSERT_EQ(status_, ::tp::testing::VirtualDisplay::Status::Ready) << why_;                 \
    ::tp::WindowOptions options_;                                                             \
    options_.width = (width_arg);                                                                 \
    options_.height = (height_arg);                                                               \
    options_.api = (api_arg);                                                                     \
    options_.vsync = false;                                                                   \
    std::string error_;                                                                       \
    window = ::tp::GlWindow::open(options_, error_);                                          \
    ASSERT_TRUE(window) << error_;                                                            \
  } while (0)

/// RGBA pixels, top row first.
struct Image {
  // Four bytes per pixel with no padding between rows, so a filled image holds width * height * 4
  // bytes.
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;
  // Gives the colour without its alpha. x must lie in 0..width-1 and y in 0..height-1, counted
  // from the top left. In an image 160 wide, at(2, 1) starts at byte (160 + 2) * 4 = 648. The
  // bytes are widened to int, so two colours can be subtracted without wrapping around.
  glm::ivec3 at(int x, int y) const {
    const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
    return {p[0], p[1], p[2]};
  }
};

// Compares channel by channel, with the limit included. {250, 3, 0} against {255, 0, 0} differs by
// 5, 3 and 0 and passes with a tolerance of 8; {245, 0, 0} differs by 10 and fails. Returning an
// AssertionResult lets EXPECT_TRUE print both colours rather than just "false".
inline ::testing::AssertionResult near(glm::ivec3 actual, glm::ivec3 expected, int tolerance) {
  glm::ivec3 d = glm::abs(actual - expected);
  if (d.x <= tolerance && d.y <= tolerance && d.z <= tolerance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "pixel (" << actual.x << ", " << actual.y << ", " << actual.z
                                       << ") is not within " << tolerance << " of (" << expected.x << ", "
                                       << expected.y << ", " << expected.z << ")";
}

}  // namespace tp::testing
