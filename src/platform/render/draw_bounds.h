// SPDX-License-Identifier: MIT
#pragma once
#include <algorithm>

#include <glm/glm.hpp>

#include "platform/render/frame_scene.h"

namespace tp {

/// The sphere a draw item is tested against for being in view: around its origin,
/// with its mesh's radius (of a sphere around the mesh's origin) scaled by the item.
inline glm::vec3 drawCentre(const DrawItem& item) { return glm::vec3(item.model[3]); }

inline float drawRadius(const DrawItem& item, float meshRadius) {
  const float scale = std::max({glm::length(glm::vec3(item.model[0])), glm::length(glm::vec3(item.model[1])),
                                glm::length(glm::vec3(item.model[2]))});
  // A posed skin reaches beyond its rest pose (an arm raised, a step taken).
  return meshRadius * scale * (item.jointCount > 0 ? 1.5f : 1.0f);
}

}  // namespace tp
