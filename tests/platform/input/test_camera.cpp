// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/render/camera.h"

namespace tp {
namespace {

// Checks the camera's maths and the choice of the main camera. The CameraView tests work on plain
// values without an engine: they project points to pixels plus depth and back, and compare the
// result with the matrices, the screen ray and the repair of bad settings. The Camera tests first
// create an Engine, then objects with tags and components, and read the outcome through Camera.
// Vectors are compared component by component with an absolute tolerance.
void expectNear(glm::vec3 a, glm::vec3 b, float tolerance = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

/// A camera at (1, 2, -10), turned 30 degrees about y, over a 1280 x 720 screen.
CameraView turnedCamera() {
  CameraView v;
  v.position = {1, 2, -10};
  v.rotation = glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 1, 0));
  return v;
}

TEST(CameraView, PointOnTheForwardAxisIsAtTheScreenCentreWithItsDepth) {
  CameraView v = turnedCamera();
  // The view looks along its local +z, so turning (0, 0, 1) gives the forward axis. The expected z
  // of 7 is the distance in world units, not a depth scaled to 0..1.
  const glm::vec3 forward = v.rotation * glm::vec3(0, 0, 1);
  expectNear(v.worldToScreen(v.position + forward * 7.0f), {640, 360, 7});
}

TEST(CameraView, ScreenOriginIsBottomLeftAndRightIsPlusX) {
  CameraView v;  // at the origin looking along +z
  const glm::vec3 upRight = v.worldToScreen({1, 1, 5});
  EXPECT_GT(upRight.x, 640);
  EXPECT_GT(upRight.y, 360);
  // The top edge of the view at depth d is d * tan(fov / 2) above the axis.
  const float top = 5 * std::tan(glm::radians(30.0f));
  // With a half angle of 30 degrees, top is 5 * 0.577 = 2.887, which must meet the upper edge at y
  // = 720. The next check widens it by the aspect ratio to 5.132 and must meet the left edge at x
  // = 0.
  EXPECT_NEAR(v.worldToScreen({0, top, 5}).y, 720, 1e-2f);
  EXPECT_NEAR(v.worldToScreen({-top * 1280 / 720, 0, 5}).x, 0, 1e-2f);
}

TEST(CameraView, WorldToScreenAndBackAreInverseAtThePointsDepth) {
  CameraView v = turnedCamera();
  const glm::vec3 points[] = {{0, 0, 0}, {3, -1, 4}, {-6, 5, 20}, {1.5f, 2, -9}};
  for (glm::vec3 p : points) {
    SCOPED_TRACE(p.x);
    const glm::vec3 screen = v.worldToScreen(p);
    // Projection divides by depth, so the way back needs a point in front of the camera. The
    // closest one here, (1.5, 2, -9), has a depth of about 1.12.
    ASSERT_GT(screen.z, 0);
    expectNear(v.screenToWorld(screen), p);
  }
  // And from the screen side, as a drag does: pointer plus offset at the press depth.
  for (glm::vec3 s : {glm::vec3(0, 0, 3), glm::vec3(1280, 720, 12), glm::vec3(400, 100, 0.5f)}) {
    expectNear(v.worldToScreen(v.screenToWorld(s)), s, 1e-2f);
  }
}

TEST(CameraView, ProjectionMatrixAgreesWithWorldToScreen) {
  CameraView v = turnedCamera();
  const glm::vec3 p(2, 3, 5);
  glm::vec4 clip = v.projectionMatrix() * v.viewMatrix() * glm::vec4(p, 1);
  glm::vec3 ndc = glm::vec3(clip) / clip.w;
  glm::vec3 screen = v.worldToScreen(p);
  // Normalised coordinates run from -1 to 1, so x = -1, 0, 1 becomes 0, 640, 1280 pixels. The same
  // formula serves y without a flip because the screen origin is at the bottom.
  EXPECT_NEAR((ndc.x + 1) * 640, screen.x, 1e-2f);
  EXPECT_NEAR((ndc.y + 1) * 360, screen.y, 1e-2f);
  EXPECT_GT(ndc.z, -1);
  EXPECT_LT(ndc.z, 1);
}

TEST(CameraView, ScreenRayStartsOnTheNearPlaneAndPassesThroughThePoint) {
  CameraView v = turnedCamera();
  const glm::vec3 target(4, 1, 6);
  const glm::vec3 s = v.worldToScreen(target);
  // The depth passed in is 0, yet the ray is expected to start at nearClip: its origin does not
  // come from the z of the screen point.
  Ray ray = v.screenPointToRay({s.x, s.y, 0});
  EXPECT_NEAR(glm::length(ray.direction), 1, 1e-5f);
  EXPECT_NEAR(v.worldToScreen(ray.origin).z, v.nearClip, 1e-4f);
  // For a unit direction the dot product is the distance along the ray to the spot nearest the
  // target. That spot equals the target only if the ray runs through it.
  const float along = glm::dot(target - ray.origin, ray.direction);
  expectNear(ray.pointAt(along), target, 1e-3f);
}

TEST(CameraView, BadNumbersAreNamedAndReplaced) {
  struct Case {
    const char* what;
    CameraView view;
    const char* fragment;
  };
  CameraView fov, nearPlane, farPlane, viewport;
  fov.fieldOfView = 0;
  nearPlane.nearClip = -1;
  farPlane.farClip = 0.1f;
  viewport.viewport = {0, 720};
  // Each case breaks one field and keeps the defaults elsewhere, so the fragment proves that
  // problem() names the field at fault.
  for (const Case& c : {Case{"fov", fov, "field of view"}, Case{"near", nearPlane, "near plane"},
                        Case{"far", farPlane, "far plane"}, Case{"viewport", viewport, "viewport"}}) {
    SCOPED_TRACE(c.what);
    EXPECT_NE(c.view.problem().find(c.fragment), std::string::npos);
    EXPECT_TRUE(c.view.sanitized().problem().empty());
  }
  EXPECT_TRUE(CameraView{}.problem().empty());
}

TEST(Camera, MainIsTheFirstEnabledCameraTaggedMainCamera) {
  Engine engine;
  EXPECT_EQ(Camera::main(), nullptr);
  GameObject& other = GameObject::create("Other");
  other.addComponent<Camera>();
  GameObject& a = GameObject::create("A");
  a.setTag("MainCamera");
  auto& ca = a.addComponent<Camera>();
  GameObject& b = GameObject::create("B");
  b.setTag("MainCamera");
  auto& cb = b.addComponent<Camera>();
  EXPECT_EQ(Camera::main(), &ca);
  // Disabling the component and deactivating its object both take a camera out of the search, so
  // main() goes from ca to cb and then to null.
  ca.setEnabled(false);
  EXPECT_EQ(Camera::main(), &cb);
  b.setActive(false);
  EXPECT_EQ(Camera::main(), nullptr);
  // The enabled camera left over is the one on Other, which main() passed by for want of the tag.
  EXPECT_EQ(Camera::allCameras().size(), 1u);
}

TEST(Camera, WithSeveralTaggedCamerasMainIsTheFirstInSceneOrderNotInCreationOrder) {
  Engine engine;
  GameObject& late = GameObject::create("Late");
  GameObject& early = GameObject::create("Early");
  GameObject& nested = GameObject::create("Nested", &early.node());
  for (GameObject* o : {&late, &nested}) o->setTag("MainCamera");
  auto& cLate = late.addComponent<Camera>();
  auto& cNested = nested.addComponent<Camera>();
  EXPECT_EQ(Camera::main(), &cLate) << "Late is the first root";
  // Sibling index 0 puts Early before Late among the roots. The answer then changes although no
  // camera was added or removed, so it cannot be fixed at creation.
  early.node().setSiblingIndex(0);
  EXPECT_EQ(Camera::main(), &cNested) << "Early, and the camera under it, now come first";
  cNested.setEnabled(false);
  EXPECT_EQ(Camera::main(), &cLate);
}

TEST(Camera, ViewportDefaultsToTheScreenAndBadFieldOfViewIsLoggedOnce) {
  Engine engine;
  ScopedLogCapture log;
  GameObject& o = GameObject::create("Cam");
  o.node().setPosition({0, 1, 0});
  auto& cam = o.addComponent<Camera>();
  EXPECT_EQ(cam.pixelSize(), glm::vec2(1280, 720));
  cam.viewportSize = {640, 480};
  EXPECT_EQ(cam.view().viewport, glm::vec2(640, 480));
  cam.fieldOfView = 200;
  // The point lies on the axis, 4 ahead of a camera at (0, 1, 0), so it lands in the middle of 640
  // x 480 whatever angle is used. This call and the next both meet the bad value of 200, and one
  // log line is expected for the two.
  expectNear(cam.worldToScreenPoint({0, 1, 4}), {320, 240, 4});
  cam.screenToWorldPoint({1, 1, 1});
  EXPECT_EQ(log.count("field of view"), 1);
  EXPECT_EQ(cam.view().fieldOfView, 60);
}

}  // namespace
}  // namespace tp
