// SPDX-License-Identifier: MIT
#pragma once
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/component.h"
#include "platform/physics/ray.h"
#include "platform/reflect/binder_fwd.h"
#include "platform/render/render_world.h"

namespace tp {

/// A perspective camera as plain numbers: the math behind Camera.
///
/// Axes follow Node (left-handed): +X right, +Y up, +Z forward; the camera
/// looks along its node's forward(). Scale plays no part.
/// Screen points are pixels with the origin at the bottom-left corner of the
/// viewport; their z is the depth in world units in front of the camera
/// (along its forward axis). worldToScreen and screenToWorld are inverse for
/// any point in front of the camera.
struct CameraView {
  glm::vec3 position{0.0f};
  glm::quat rotation{1, 0, 0, 0};
  float fieldOfView = 60.0f;  ///< vertical, degrees
  float nearClip = 0.3f;
  float farClip = 1000.0f;
  glm::vec2 viewport{1280.0f, 720.0f};

  /// Why these numbers make no camera, or empty; see sanitized().
  std::string problem() const;
  /// A usable copy: bad values replaced by the defaults.
  CameraView sanitized() const;

  float aspect() const { return viewport.x / viewport.y; }
  /// World to camera space (+Z forward).
  glm::mat4 viewMatrix() const;
  /// Camera space to OpenGL clip space (depth -1 at near, 1 at far).
  glm::mat4 projectionMatrix() const;
  glm::vec3 worldToScreen(glm::vec3 world) const;
  glm::vec3 screenToWorld(glm::vec3 screen) const;
  /// From the near plane through the screen point (z ignored), direction normalised.
  Ray screenPointToRay(glm::vec3 screen) const;
};

/// The camera component. Its viewport is the screen (Camera::screenSize(),
/// 1280 x 720 until the window says otherwise) unless it has one of its own.
class Camera : public Component {
 public:
  float fieldOfView = 60.0f;  ///< vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  glm::vec4 backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
  /// Pixels; 0 x 0 means the screen.
  glm::vec2 viewportSize{0.0f};

  glm::vec2 pixelSize() const;
  /// The numbers of this camera now (bad values logged once and replaced).
  CameraView view() const;
  glm::vec3 worldToScreenPoint(glm::vec3 world) const { return view().worldToScreen(world); }
  glm::vec3 screenToWorldPoint(glm::vec3 screen) const { return view().screenToWorld(screen); }
  Ray screenPointToRay(glm::vec3 screen) const { return view().screenPointToRay(screen); }
  /// What the renderer needs to draw from this camera.
  ViewParams viewParams() const;

  /// The first enabled camera on an active object tagged "MainCamera", in
  /// scene order; null when there is none.
  static Camera* main();
  /// Enabled cameras of active objects, in the order they were switched on.
  static std::vector<Camera*> allCameras();

  /// The screen's size in pixels (the window sets it; default 1280 x 720).
  static glm::vec2 screenSize();
  static void setScreenSize(glm::vec2 pixels);

  void onEnable() override;
  void onDisable() override;
  static void bind(Binder<Camera>& b);

 private:
  mutable std::string reported_;  // the last problem logged
};

}  // namespace tp
