// SPDX-License-Identifier: MIT
#pragma once
#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/reflect/binder_fwd.h"

namespace tp {

/// An outline effect, switched with `enabled`. On a UI graphic's object the
/// graphic is drawn again behind itself in `effectColor`, shifted by
/// `effectDistance` canvas units each way (an outline); on a 3D object the
/// renderer draws the object's silhouette edge in `effectColor`, `effectDistance.x`
/// pixels wide. useGraphicAlpha multiplies the graphic's alpha in.
class Outline : public Component {
 public:
  glm::vec4 effectColor{0, 0, 0, 0.5f};
  glm::vec2 effectDistance{1, -1};
  bool useGraphicAlpha = true;

  static void bind(Binder<Outline>& b);
};

}  // namespace tp
