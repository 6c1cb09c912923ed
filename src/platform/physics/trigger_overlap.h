// SPDX-License-Identifier: MIT
#pragma once
// Private to the physics module: the yes/no test of the trigger pass.
#include <optional>

class btCollisionObject;

namespace tp {

/// Shapes must overlap by this much to count: faces resting on each other do not.
inline constexpr float kTriggerDepth = 1e-3f;

/// Whether two colliders' shapes overlap by kTriggerDepth at least, for the
/// pairs with a closed-form test (boxes, spheres and capsules against each
/// other, except capsule–box and capsule–capsule, and boxes against triangle
/// meshes); empty for the others. Box edges are sharp here.
std::optional<bool> quickOverlap(const btCollisionObject& a, const btCollisionObject& b);

}  // namespace tp
