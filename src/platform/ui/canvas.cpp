// SPDX-License-Identifier: MIT
#include "platform/ui/canvas.h"

#include "platform/core/game_object.h"
#include "platform/reflect/registry.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/graphic_raycaster.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"

namespace tp {

// Works out a canvas's scale and keeps its root rectangle matched to the screen. The screen size,
// scale and render mode are gathered once as layout inputs and handed to the steps that need them.
// followScreen() places the root and remembers whether it drove it from the screen, which
// settled() relies on to tell that nothing would change. takeFullLayout() compares the inputs with
// those of its last call, and enabling the canvas forces a full layout.
float Canvas::scaleFactor() const {
  if (renderMode != RenderMode::ScreenSpace) return 1;
  CanvasScaler* scaler = getComponent<CanvasScaler>();
  if (!scaler || !scaler->enabled()) return 1;
  return scaler->scaleFor(Camera::screenSize());
}

bool Canvas::isRootCanvas() const {
  // The walk starts at the parent, so this object's own Canvas does not count against it.
  for (Node* n = node().parent(); n; n = n->parent())
    if (n->gameObject().getComponent<Canvas>()) return false;
  return true;
}

RectTransform& Canvas::rectTransform() const { return RectTransform::require(gameObject()); }

GraphicRaycaster* Canvas::raycaster() const { return getComponent<GraphicRaycaster>(); }

Camera* Canvas::eventCamera() const {
  if (renderMode != RenderMode::WorldSpace) return nullptr;
  if (Camera* c = worldCamera.get()) return c;
  return Camera::main();
}

Canvas::LayoutInputs Canvas::layoutInputs() const { return {Camera::screenSize(), scaleFactor(), renderMode}; }

void Canvas::drive(RectTransform& rt, const LayoutInputs& now) const {
  // The root of a screen-space canvas covers the screen; its world units are pixels.
  const glm::vec2 screen = now.screen;
  const float scale = now.scale;
  rt.anchorMin_ = rt.anchorMax_ = glm::vec2(0.0f);
  rt.pivot_ = glm::vec2(0.5f);
  // Size in canvas units: a 1920x1080 screen at scale 1.5 gives 1280x720, which the node's scale
  // turns back into pixels.
  rt.sizeDelta_ = screen / scale;
  rt.placed_ = true;
  Node& n = node();
  // With the pivot in the middle, the node sits at the screen's centre, (960, 540) for 1920x1080,
  // so the rectangle starts at pixel (0, 0).
  glm::vec3 position(screen * 0.5f, 0.0f);
  if (n.position() != position) n.setPosition(position);
  if (n.rotation() != glm::quat(1, 0, 0, 0)) n.setRotation(glm::quat(1, 0, 0, 0));
  glm::vec3 parentScale = n.parent() ? n.parent()->lossyScale() : glm::vec3(1.0f);
  // Dividing by the parent's scale cancels it: scale 3 under a parent scaled by 2 gives a local
  // scale of 1.5.
  glm::vec3 local = glm::vec3(scale) / parentScale;
  if (n.localScale() != local) n.setLocalScale(local);
  rt.anchorRef_ = glm::vec2(n.localPosition());
}

void Canvas::awake() { rectTransform().refresh(); }

bool Canvas::takeFullLayout(const LayoutInputs& now) {
  // Compare before the next line overwrites the old inputs. The call also clears the request, so a
  // second call with equal inputs returns false and the caller must act on the first true.
  bool full = fullLayout_ || !(now == laidOutFor_);
  laidOutFor_ = now;
  fullLayout_ = false;
  return full;
}

void Canvas::followScreen(const LayoutInputs& now) {
  RectTransform& rt = rectTransform();
  // What sync does, without asking again for the scale or whether this is a root.
  drove_ = now.mode == RenderMode::ScreenSpace && getComponent<Canvas>() == this;
  if (drove_) drive(rt, now);
  else rt.sync();
}

bool Canvas::settled(const LayoutInputs& now) const {
  if (!drove_ || fullLayout_ || !(now == laidOutFor_)) return false;
  // Without a parent the local pose is the one drive() compares.
  const Node& n = node();
  return !n.parent() && n.localPosition() == glm::vec3(now.screen * 0.5f, 0.0f) &&
         n.localRotation() == glm::quat(1, 0, 0, 0) && n.localScale() == glm::vec3(now.scale);
}

// Each of these may make another canvas a root or no longer one.
void Canvas::onEnable() {
  fullLayout_ = true;
  UISystem::noteLayoutWrite();
  UISystem::get().add(*this);
}

void Canvas::onDisable() {
  UISystem::noteLayoutWrite();
  // The system may already be gone here, so it is looked up with find() and checked, unlike the
  // get() on enabling.
  if (UISystem* ui = UISystem::find()) ui->remove(*this);
}

void Canvas::onDestroy() { UISystem::noteLayoutWrite(); }

void Canvas::bind(Binder<Canvas>& b) {
  b.enumeration<RenderMode>("RenderMode",
                            {{"ScreenSpace", RenderMode::ScreenSpace}, {"WorldSpace", RenderMode::WorldSpace}})
      .field("renderMode", &Canvas::renderMode)
      .field("sortingOrder", &Canvas::sortingOrder)
      .field("worldCamera", &Canvas::worldCamera);
}

TP_REGISTER_COMPONENT(Canvas);

}  // namespace tp
