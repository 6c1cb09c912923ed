// SPDX-License-Identifier: MIT
#pragma once
#include <glm/glm.hpp>

namespace tp {

/// The sun's view-projection for a shadow map that covers what the camera
/// (`view`, `projection`) sees up to `distance` metres ahead, looking along
/// `lightDirection` (the way the light travels). Casters up to `reach`
/// metres towards the sun beyond that still cast. The window moves in whole
/// texels of a `mapSize` map, so shadow edges hold still as the camera pans.
[[nodiscard]] glm::mat4 sunShadowMatrix(const glm::mat4& view, const glm::mat4& projection, glm::vec3 lightDirection,
                          float distance, float reach, int mapSize);

}  // namespace tp
