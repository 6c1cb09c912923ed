// SPDX-License-Identifier: MIT
#include "platform/ui/rect_transform.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/reflect/registry.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_system.h"

namespace tp {

// Places UI elements by anchors, pivot and size against the parent's rectangle, and answers where
// they are on the screen. rect() is worked out afresh up the parent chain, ending at a root
// screen-space canvas or an empty parent rectangle. sync() shifts the node by however far its
// anchor reference moved, so ancestors go first, which refresh() sees to. Writes to anchors, pivot
// or size mark layoutDirty_ and notify UISystem; layOut() clears the mark. Until placed_ is set,
// anchoredPosition_ holds the position; after that the node does.
RectTransform* RectTransform::parentRectTransform() const {
  Node* p = node().parent();
  return p ? of(p->gameObject()) : nullptr;
}

Canvas* RectTransform::canvas() const {
  Canvas* found = nullptr;
  // No early exit: a canvas further out replaces a nested one already found.
  for (const RectTransform* rt = this; rt; rt = rt->parentRectTransform())
    if (Canvas* c = rt->gameObject().getComponent<Canvas>()) found = c;
  return found;
}

Rect RectTransform::parentRect() const {
  if (RectTransform* p = parentRectTransform()) return p->rect();
  return {};
}

glm::vec2 RectTransform::anchorReference(const Rect& parent) const {
  // With anchors 0 and 1 and a pivot of 0.25 this is 0.25; when the anchors meet, the pivot has no
  // effect.
  glm::vec2 anchor = anchorMin_ + (anchorMax_ - anchorMin_) * pivot_;
  return parent.pointAt(anchor);
}

Canvas* RectTransform::drivingCanvas() const {
  Canvas* c = gameObject().getComponent<Canvas>();
  return c && c->renderMode == RenderMode::ScreenSpace && c->isRootCanvas() ? c : nullptr;
}

Rect RectTransform::rect() const {
  if (Canvas* c = drivingCanvas()) {
    // The pivot and sizeDelta play no part here: a 1920x1080 screen at scale 2 gives 960x540
    // centred on the origin.
    glm::vec2 size = Camera::screenSize() / c->scaleFactor();
    return {-0.5f * size, 0.5f * size};
  }
  // Anchors 0 to 1 in a parent 200 wide with a sizeDelta of -20 give 180, and a pivot of 0.5 then
  // spans -90 to 90.
  glm::vec2 size = (anchorMax_ - anchorMin_) * parentRect().size() + sizeDelta_;
  glm::vec2 min = -pivot_ * size;
  return {min, min + size};
}

glm::vec2 RectTransform::anchoredPosition() const {
  if (!placed_) return anchoredPosition_;
  return glm::vec2(node().localPosition()) - anchorRef_;
}

void RectTransform::sync() {
  if (Canvas* c = drivingCanvas()) {
    c->drive(*this);
    return;
  }
  glm::vec2 ref = anchorReference(parentRect());
  glm::vec3 p = node().localPosition();
  // Three cases: a placed node moves with its reference (from 100 to 150, a node at 90 goes to 140
  // and stays 10 short of it), an adopted node keeps its place, and a new one starts from the
  // stored anchoredPosition_.
  glm::vec2 xy = placed_ ? glm::vec2(p) + (ref - anchorRef_) : adoptNode_ ? glm::vec2(p) : ref + anchoredPosition_;
  placed_ = true;
  anchorRef_ = ref;
  if (xy.x != p.x || xy.y != p.y) node().setLocalPosition({xy, p.z});
}

void RectTransform::refresh() {
  // Outermost first: each element is placed against its parent's current rectangle.
  std::vector<RectTransform*> chain;
  for (RectTransform* rt = this; rt; rt = rt->parentRectTransform()) chain.push_back(rt);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) (*it)->sync();
}

void RectTransform::changed() {
  // The mark outlives the sync below, so that the next layout pass still reports this element as
  // moved and its children follow.
  layoutDirty_ = true;
  UISystem::noteLayoutWrite();
  if (placed_) sync();
}

bool RectTransform::layOut(bool force) {
  if (!force && !layoutDirty_ && placed_ && laidOutParent_ == node().parent()) return false;
  sync();
  layoutDirty_ = false;
  laidOutParent_ = node().parent();
  return true;
}

void RectTransform::setAnchorMin(glm::vec2 v) {
  // Settles the element against the old anchors before the write; changed() then moves the node by
  // the difference. In a centred parent 200 wide, lowering anchorMin from 0.5 to 0 at pivot 0.5
  // moves the reference from 0 to -50.
  if (placed_) refresh();
  anchorMin_ = v;
  changed();
}

void RectTransform::setAnchorMax(glm::vec2 v) {
  if (placed_) refresh();
  anchorMax_ = v;
  changed();
}

void RectTransform::setPivot(glm::vec2 v) {
  if (placed_) refresh();
  // While the anchors meet, the node stays where it is and the rectangle shifts around it.
  pivot_ = v;
  changed();
}

void RectTransform::setSizeDelta(glm::vec2 v) {
  if (placed_) refresh();
  sizeDelta_ = v;
  changed();
}

void RectTransform::setSize(glm::vec2 size) {
  // The inverse of the sum in rect(): a width of 150 across a fully stretched parent of 200 stores
  // -50.
  setSizeDelta(size - (anchorMax_ - anchorMin_) * parentRect().size());
}

void RectTransform::setAnchoredPosition(glm::vec2 v) {
  if (!placed_) {
    anchoredPosition_ = v;
    layoutDirty_ = true;
    UISystem::noteLayoutWrite();
    return;
  }
  // Makes anchorRef_ current, since the new position is added to it. Only the node moves, so no
  // layout is requested.
  refresh();
  glm::vec3 p = node().localPosition();
  node().setLocalPosition({anchorRef_ + v, p.z});
}

std::array<glm::vec3, 4> RectTransform::worldCorners() const {
  const_cast<RectTransform*>(this)->refresh();
  Rect r = rect();
  glm::mat4 m = node().localToWorld();
  auto at = [&](float x, float y) { return glm::vec3(m * glm::vec4(x, y, 0, 1)); };
  return {at(r.min.x, r.min.y), at(r.min.x, r.max.y), at(r.max.x, r.max.y), at(r.max.x, r.min.y)};
}

Rect RectTransform::screenRect() const {
  auto corners = worldCorners();
  Canvas* c = canvas();
  Camera* camera = nullptr;
  if (c && c->renderMode == RenderMode::WorldSpace) {
    camera = c->eventCamera();
    if (!camera) return {};
  }
  glm::vec2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
  for (const glm::vec3& w : corners) {
    glm::vec2 p(w);
    if (camera) {
      glm::vec3 s = camera->worldToScreenPoint(w);
      if (s.z <= 0) return {};  // behind the camera
      p = glm::vec2(s);
    }
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  return {lo, hi};
}

CanvasRect RectTransform::canvasRect() const {
  Rect r = screenRect();
  return {r.min, r.max};
}

bool RectTransform::screenPointToLocal(glm::vec2 point, glm::vec2& local) const {
  const_cast<RectTransform*>(this)->refresh();
  Canvas* c = canvas();
  Ray ray{{point, -1}, {0, 0, 1}};  // screen space: world units are pixels
  if (c && c->renderMode == RenderMode::WorldSpace) {
    Camera* camera = c->eventCamera();
    if (!camera) return false;
    ray = camera->screenPointToRay({point, 0});
  }
  // Where the ray meets the element's plane (local z = 0).
  glm::mat4 toLocal = node().worldToLocal();
  // The origin is a point (w = 1) and takes the translation; the direction (w = 0) does not.
  glm::vec3 o = glm::vec3(toLocal * glm::vec4(ray.origin, 1));
  glm::vec3 d = glm::vec3(toLocal * glm::vec4(ray.direction, 0));
  // The ray runs along the plane, and the division below would blow up.
  if (std::abs(d.z) < 1e-12f) return false;
  // For an unrotated, unscaled element at (300, 200, 0), the screen-space point (310, 205) gives o
  // = (10, 5, -1), t = 1 and local (10, 5).
  float t = -o.z / d.z;
  if (t < 0) return false;
  local = glm::vec2(o + d * t);
  return true;
}

bool RectTransform::containsScreenPoint(glm::vec2 point) const {
  glm::vec2 local;
  // Testing in the element's own space keeps the answer exact for a rotated element, where
  // screenRect() would give only its bounds.
  return screenPointToLocal(point, local) && rect().contains(local);
}

RectTransform& RectTransform::require(GameObject& object) {
  if (RectTransform* rt = of(object)) return *rt;
  auto created = std::make_unique<RectTransform>();
  // Set before the component is added, because awake() places the element and would otherwise move
  // the node to its anchors.
  created->adoptNode_ = true;
  return static_cast<RectTransform&>(object.addComponent(std::move(created)));
}

void RectTransform::awake() {
  UISystem::noteLayoutWrite();
  refresh();
}

// Changes made while inactive were not laid out.
void RectTransform::onEnable() {
  layoutDirty_ = true;
  UISystem::noteLayoutWrite();
  UISystem::get().addElement(*this);
}

void RectTransform::onDisable() {
  if (UISystem* ui = UISystem::find()) ui->removeElement(*this);
}

// The children's parent rectangle becomes empty.
void RectTransform::onDestroy() {
  // Marking the direct children is enough: once layOut() returns true for them, everything below
  // follows.
  for (Node* c : node().children())
    if (RectTransform* rt = of(c->gameObject())) rt->layoutDirty_ = true;
  UISystem::noteLayoutWrite();
  if (UISystem* ui = UISystem::find()) ui->removeElement(*this);
}

void RectTransform::bind(Binder<RectTransform>& b) {
  // Before placement the setters only store values, so the order in which these are applied then
  // does not matter.
  b.property<glm::vec2>("anchorMin", &RectTransform::anchorMin, &RectTransform::setAnchorMin)
      .property<glm::vec2>("anchorMax", &RectTransform::anchorMax, &RectTransform::setAnchorMax)
      .property<glm::vec2>("pivot", &RectTransform::pivot, &RectTransform::setPivot)
      .property<glm::vec2>("sizeDelta", &RectTransform::sizeDelta, &RectTransform::setSizeDelta)
      .property<glm::vec2>("anchoredPosition", &RectTransform::anchoredPosition, &RectTransform::setAnchoredPosition);
}

TP_REGISTER_COMPONENT(RectTransform);

}  // namespace tp
