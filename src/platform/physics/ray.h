// SPDX-License-Identifier: MIT
#pragma once
#include <glm/vec3.hpp>

namespace tp {

/// A half-line in world space. `direction` need not be normalised; queries
/// normalise it and measure distances in world units along it.
struct Ray {
  glm::vec3 origin{0.0f};
  glm::vec3 direction{0.0f, 0.0f, 1.0f};

  glm::vec3 pointAt(float distance) const { return origin + direction * distance; }
};

}  // namespace tp
