// SPDX-License-Identifier: MIT
#include "platform/render/gl/camera_view.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/camera.h"

namespace tp::gl {

// Gives the renderer the main camera's view parameters, or builds a fixed left-handed 60-degree
// view when Camera::main() finds none; the width and height matter only to that fallback.
ViewParams mainCameraView(int width, int height) {
  ViewParams v;
  // Clamping both to 1 keeps a zero-sized drawable from dividing by zero.
  const float aspect = static_cast<float>(std::max(width, 1)) / static_cast<float>(std::max(height, 1));
  glm::vec3 position(0, 3, -8), forward = glm::normalize(glm::vec3(0, -0.3f, 1)), up(0, 1, 0);
  if (Camera* camera = Camera::main()) return camera->viewParams();
  v.position = position;
  // Left-handed axes: +Z forward, +X right, +Y up.
  v.view = glm::lookAtLH(position, position + forward, up);
  v.projection = glm::perspectiveLH_NO(glm::radians(60.0f), aspect, 0.3f, 1000.0f);
  return v;
}

}  // namespace tp::gl
