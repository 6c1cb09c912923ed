// SPDX-License-Identifier: MIT
#pragma once
#include <optional>
#include <utility>

#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/reflect/binder_fwd.h"

namespace tp {

enum class ScaleMode {
  /// Canvas units are `scaleFactor` screen pixels whatever the screen.
  ConstantPixelSize,
  /// The canvas is laid out for `referenceResolution` and scaled to the
  /// screen: by width (match 0), by height (match 1) or a logarithmic blend.
  ScaleWithScreenSize,
};

/// How a screen-space canvas on the same object scales with the screen.
/// Without one a canvas uses 1 canvas unit = 1 pixel.
class CanvasScaler : public Component {
 public:
  ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
  float scaleFactor = 1;
  glm::vec2 referenceResolution{1280, 720};
  float matchWidthOrHeight = 0;

  /// The scale for a screen of `screen` pixels; 1 (with one log line) when
  /// the reference resolution, scale factor or screen size is degenerate.
  float scaleFor(glm::vec2 screen) const;

  static void bind(Binder<CanvasScaler>& b);

 private:
  // The canvas asks every frame; the answer is kept for as long as nothing it depends on changes.
  struct Asked {
    glm::vec2 screen{0.0f};
    ScaleMode mode = ScaleMode::ScaleWithScreenSize;
    float scaleFactor = 0;
    glm::vec2 referenceResolution{0.0f};
    float matchWidthOrHeight = 0;
    bool operator==(const Asked&) const = default;
  };
  float compute(glm::vec2 screen) const;
  mutable std::optional<std::pair<Asked, float>> answered_;
  mutable bool reported_ = false;
};

}  // namespace tp
