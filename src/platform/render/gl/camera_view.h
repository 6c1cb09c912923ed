// SPDX-License-Identifier: MIT
// Private to the gl module: where the main camera looks from, for one frame.
#pragma once
#include "platform/render/render_world.h"

namespace tp::gl {

/// The view of the main camera (Camera::main()); without one, a view from
/// behind and above the origin for a drawable of `width` x `height` pixels.
ViewParams mainCameraView(int width, int height);

}  // namespace tp::gl
