// SPDX-License-Identifier: MIT
#include "platform/render/camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/reflect/registry.h"

namespace tp {
namespace {

// Turns a camera component's fields into checked view data, converts between world and screen
// points, and picks the main camera. Camera::view copies the node's pose and the fields into a
// CameraView, which is repaired if a value is unusable, and viewParams derives the matrices from
// that. onEnable and onDisable maintain the shared list that main and allCameras read, and the
// shared screen size serves cameras without their own viewport size.
glm::vec2& screen() {
  static glm::vec2 size{1280.0f, 720.0f};
  return size;
}

std::vector<Ref<Camera>>& enabledCameras() {
  static std::vector<Ref<Camera>> list;
  return list;
}

// Both ends are excluded: the projection divides by the tangent of half the angle, which is zero
// at 0 and unbounded at 180.
bool goodFov(float f) { return std::isfinite(f) && f > 0 && f < 180; }

}  // namespace

// Returns the first problem found, or an empty string when the view is usable. The conditions must
// match those in sanitized, which view relies on to repair whatever is reported here.
std::string CameraView::problem() const {
  if (!goodFov(fieldOfView)) return "field of view " + std::to_string(fieldOfView) + " is not between 0 and 180";
  if (!std::isfinite(nearClip) || nearClip <= 0) return "near plane " + std::to_string(nearClip) + " is not positive";
  if (!std::isfinite(farClip) || farClip <= nearClip)
    return "far plane " + std::to_string(farClip) + " is not beyond the near plane";
  // The negated comparisons also catch NaN, for which x >= 1 is false.
  if (!(viewport.x >= 1) || !(viewport.y >= 1) || !std::isfinite(viewport.x) || !std::isfinite(viewport.y))
    return "viewport " + std::to_string(viewport.x) + " x " + std::to_string(viewport.y) + " is empty";
  return {};
}

CameraView CameraView::sanitized() const {
  CameraView v = *this;
  const CameraView d;
  if (!goodFov(v.fieldOfView)) v.fieldOfView = d.fieldOfView;
  if (!std::isfinite(v.nearClip) || v.nearClip <= 0) v.nearClip = d.nearClip;
  // Tested against the near plane as already repaired. A near plane of 4000 with a far plane of
  // 3000 gets a far plane of at least 8000, even if the default is nearer.
  if (!std::isfinite(v.farClip) || v.farClip <= v.nearClip) v.farClip = std::max(d.farClip, v.nearClip * 2);
  if (!(v.viewport.x >= 1) || !(v.viewport.y >= 1) || !std::isfinite(v.viewport.x) || !std::isfinite(v.viewport.y))
    v.viewport = d.viewport;
  return v;
}

// Built from position and rotation alone, so the node's scale does not affect the view.
glm::mat4 CameraView::viewMatrix() const {
  const glm::mat4 world = glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(rotation);
  return glm::inverse(world);
}

glm::mat4 CameraView::projectionMatrix() const {
  return glm::perspectiveLH_NO(glm::radians(fieldOfView), aspect(), nearClip, farClip);
}

// The returned z is the distance along the view axis, negative behind the camera. With a 90 degree
// field of view and a 200 x 100 viewport, the camera-space point (0, 5, 10) has ndc (0, 0.5) and
// lands at (100, 75, 10).
glm::vec3 CameraView::worldToScreen(glm::vec3 world) const {
  const glm::vec3 local = glm::inverse(rotation) * (world - position);
  const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
  float depth = local.z;
  if (std::abs(depth) < 1e-6f) depth = depth < 0 ? -1e-6f : 1e-6f;  // on the camera's plane
  const glm::vec2 ndc(local.x / (depth * tanHalf * aspect()), local.y / (depth * tanHalf));
  return {(ndc.x + 1) * 0.5f * viewport.x, (ndc.y + 1) * 0.5f * viewport.y, local.z};
}

// Inverse of worldToScreen, with screen.z as the distance along the view axis: (100, 75, 10) in
// that example gives back (0, 5, 10) in camera space.
glm::vec3 CameraView::screenToWorld(glm::vec3 screen) const {
  const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
  const glm::vec2 ndc(screen.x / viewport.x * 2 - 1, screen.y / viewport.y * 2 - 1);
  const glm::vec3 local(ndc.x * tanHalf * aspect() * screen.z, ndc.y * tanHalf * screen.z, screen.z);
  return position + rotation * local;
}

// The z of the input is ignored. nearClip must be above zero, or the two points coincide and leave
// no direction to normalize.
Ray CameraView::screenPointToRay(glm::vec3 screen) const {
  const glm::vec3 onNear = screenToWorld({screen.x, screen.y, nearClip});
  return Ray{onNear, glm::normalize(onNear - position)};
}

// ---- component ----

glm::vec2 Camera::pixelSize() const {
  // Unless both sides are positive, the shared screen size is used.
  return viewportSize.x > 0 && viewportSize.y > 0 ? viewportSize : screen();
}

CameraView Camera::view() const {
  CameraView v;
  v.position = node().position();
  v.rotation = node().rotation();
  v.fieldOfView = fieldOfView;
  v.nearClip = nearClipPlane;
  v.farClip = farClipPlane;
  v.viewport = pixelSize();
  std::string problem = v.problem();
  if (problem.empty()) return v;
  // view runs repeatedly, so a message equal to the last one reported is not logged again.
  if (problem != reported_) error("Camera on '" + node().path() + "': " + problem + "; using the default");
  reported_ = problem;
  return v.sanitized();
}

ViewParams Camera::viewParams() const {
  const CameraView v = view();
  ViewParams p;
  p.view = v.viewMatrix();
  p.projection = v.projectionMatrix();
  p.position = v.position;
  p.background = backgroundColor;
  return p;
}

Camera* Camera::main() {
  // Asked many times a frame: the enabled tagged cameras are the candidates,
  // and the first in scene order is the answer, found without walking the scene.
  GameObject* first = nullptr;
  std::vector<int> firstOrder;
  for (const Ref<Camera>& r : enabledCameras()) {
    Camera* c = r.get();
    if (!c || !c->isActiveAndEnabled() || !c->gameObject().compareTag("MainCamera")) continue;
    GameObject& o = c->gameObject();
    // An object with several cameras is listed once per camera; skipping the current best avoids
    // computing its order again.
    if (o.isDestroyed() || !o.scene().isLive() || &o == first) continue;
    std::vector<int> order = o.sceneOrder();
    // Vectors compare lexicographically, so {0, 2} comes before {1}, and {0} before {0, 1}.
    if (!first || order < firstOrder) {
      first = &o;
      firstOrder = std::move(order);
    }
  }
  // The list is in order of enabling, so the winning object's components are searched again for
  // its first enabled camera.
  if (first)
    for (Camera* c : first->getComponents<Camera>())
      if (c->isActiveAndEnabled()) return c;
  // Reached only when no listed camera qualified.
  for (GameObject* o : GameObject::findGameObjectsWithTag("MainCamera"))
    for (Camera* c : o->getComponents<Camera>())
      if (c->isActiveAndEnabled()) return c;
  return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
  auto& list = enabledCameras();
  // Empty references are dropped first because the loop below dereferences every entry.
  std::erase_if(list, [](const Ref<Camera>& c) { return !c; });
  std::vector<Camera*> out;
  for (auto& c : list)
    if (c->isActiveAndEnabled()) out.push_back(c.get());
  return out;
}

glm::vec2 Camera::screenSize() { return screen(); }

void Camera::setScreenSize(glm::vec2 pixels) {
  if (!(pixels.x >= 1) || !(pixels.y >= 1) || !std::isfinite(pixels.x) || !std::isfinite(pixels.y)) {
    warning("screen size " + std::to_string(pixels.x) + " x " + std::to_string(pixels.y) + " ignored");
    return;
  }
  screen() = pixels;
}

void Camera::onEnable() {
  auto& list = enabledCameras();
  // The search keeps each camera listed once.
  if (std::find(list.begin(), list.end(), this) == list.end()) list.emplace_back(this);
}

void Camera::onDisable() {
  std::erase_if(enabledCameras(), [this](const Ref<Camera>& c) { return !c || c.get() == this; });
}

void Camera::bind(Binder<Camera>& b) {
  b.field("fieldOfView", &Camera::fieldOfView)
      .field("nearClipPlane", &Camera::nearClipPlane)
      .field("farClipPlane", &Camera::farClipPlane)
      .field("backgroundColor", &Camera::backgroundColor)
      .field("viewportSize", &Camera::viewportSize);
}

TP_REGISTER_COMPONENT(Camera);

}  // namespace tp
