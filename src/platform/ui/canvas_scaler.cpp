// SPDX-License-Identifier: MIT
#include "platform/ui/canvas_scaler.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/reflect/registry.h"

namespace tp {

// Turns a screen size into a canvas scale, remembering the last answer with every input it came
// from. Changing a setting or the screen makes the key differ, so compute() runs again without
// anyone having to reset the cache. Fallback answers are kept in the same way.
float CanvasScaler::scaleFor(glm::vec2 screen) const {
  const Asked asked{screen, uiScaleMode, scaleFactor, referenceResolution, matchWidthOrHeight};
  if (answered_ && answered_->first == asked) return answered_->second;
  const float scale = compute(screen);
  answered_.emplace(asked, scale);
  return scale;
}

float CanvasScaler::compute(glm::vec2 screen) const {
  auto degenerate = [&](const std::string& what) {
    // The flag is never cleared here, so a component warns once, even if a different setting is
    // bad later.
    if (!reported_) warning("CanvasScaler on '" + node().path() + "': " + what + "; using scale 1");
    reported_ = true;
    return 1.0f;
  };
  if (uiScaleMode == ScaleMode::ConstantPixelSize) {
    // Written as !(x > 0) so that NaN is rejected along with zero and negatives.
    if (!(scaleFactor > 0)) return degenerate("scale factor " + std::to_string(scaleFactor) + " is not positive");
    return scaleFactor;
  }
  if (!(referenceResolution.x > 0 && referenceResolution.y > 0))
    return degenerate("reference resolution " + std::to_string(referenceResolution.x) + "x" +
                      std::to_string(referenceResolution.y) + " is not positive");
  // Both sizes must be positive before the logarithms and divisions below.
  if (!(screen.x > 0 && screen.y > 0))
    return degenerate("screen size " + std::to_string(screen.x) + "x" + std::to_string(screen.y) + " is not positive");
  float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  float byWidth = std::log2(screen.x / referenceResolution.x);
  float byHeight = std::log2(screen.y / referenceResolution.y);
  // Blending exponents gives a geometric mean: 2560x720 against 1280x720 has logs 1 and 0, so
  // match 0.5 gives 2^0.5, about 1.41, not 1.5.
  return std::exp2(byWidth + (byHeight - byWidth) * match);
}

void CanvasScaler::bind(Binder<CanvasScaler>& b) {
  b.enumeration<ScaleMode>("ScaleMode", {{"ConstantPixelSize", ScaleMode::ConstantPixelSize},
                                         {"ScaleWithScreenSize", ScaleMode::ScaleWithScreenSize}})
      .field("uiScaleMode", &CanvasScaler::uiScaleMode)
      .field("scaleFactor", &CanvasScaler::scaleFactor)
      .field("referenceResolution", &CanvasScaler::referenceResolution)
      .field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
}

TP_REGISTER_COMPONENT(CanvasScaler);

}  // namespace tp
