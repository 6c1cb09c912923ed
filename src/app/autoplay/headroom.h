// SPDX-License-Identifier: MIT
#pragma once
#include <glm/glm.hpp>

namespace tp::app {

/// Whether the player's whole body passes from `a` to `b`: at knee and head
/// height, and at either shoulder (the navmesh lets him graze the underside of
/// the stairs, where his head catches).
bool passable(glm::vec3 a, glm::vec3 b);

/// The heading nearest the flat unit `direction` along which the next steps
/// pass overhead; `direction` itself when nothing is overhead, when a wall
/// stands at knee height (the door and stuck handling deal with that) or when
/// no heading near it is clear.
glm::vec3 headroomHeading(glm::vec3 feet, glm::vec3 direction);

}  // namespace tp::app
