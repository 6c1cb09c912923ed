// SPDX-License-Identifier: MIT
#include "platform/input/pointer_picking.h"

#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/guard.h"
#include "platform/physics/collider.h"
#include "platform/physics/notify.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"

namespace tp {
namespace {

// Casts the pointer into the scene and turns what it meets into component callbacks. The press
// state is settled first, sending down, drag or up, and hovering follows, so an object first
// reached by a press hears onPointerDown before onPointerEnter. Both use this one ray cast, where
// a missing main camera counts as a miss.
std::optional<RaycastHit> pick(glm::vec2 position) {
  Camera* camera = Camera::main();
  if (!camera) return std::nullopt;
  const Ray ray = camera->screenPointToRay(glm::vec3(position, 0.0f));
  return Physics::raycast(ray, camera->view().farClip);
}

bool always() { return true; }

}  // namespace

GameObject* PointerPicking::pressedObject() const { return pressedObject_.get(); }
GameObject* PointerPicking::hoveredObject() const { return hoveredObject_.get(); }

void PointerPicking::hover(const PointerFrame& pointer, bool overUi) {
  GameObject* now = nullptr;
  // A covered or non-hovering pointer skips the cast and leaves `now` null, which the comparison
  // below treats as having left the last object.
  if (pointer.hovers && !overUi)
    if (auto hit = pick(pointer.position)) now = hit->gameObject.get();
  PointerEvent e = event(pointer);
  if (hoveredObject_.get() != now) {
    e.overTarget = false;
    if (Ref<GameObject> left = hoveredObject_)
      notifyComponents(*left, "onPointerExit", always, [&](Component& c) { c.onPointerExit(e); });
    // Stored only after the exit calls: inside onPointerExit hoveredObject() still names the old
    // object, inside onPointerEnter the new one.
    hoveredObject_ = now;
    e.overTarget = true;
    if (now) notifyComponents(*now, "onPointerEnter", always, [&](Component& c) { c.onPointerEnter(e); });
  }
  e.overTarget = true;
  if (Ref<GameObject> over = hoveredObject_)
    notifyComponents(*over, "onPointerOver", always, [&](Component& c) { c.onPointerOver(e); });
}

PointerEvent PointerPicking::event(const PointerFrame& pointer) const {
  PointerEvent e;
  e.position = pointer.position;
  e.delta = pointer.delta;
  // Both are written on a successful press and not cleared on release, so hover events carry the
  // values of the latest press.
  e.pressPosition = pressPosition_;
  e.worldPoint = worldPoint_;
  return e;
}

void PointerPicking::step(const PointerFrame& pointer, bool uiTookPress, bool overUi) {
  if (pointer.pressed && !pressedObject_ && !uiTookPress) {
    if (auto hit = pick(pointer.position)) {
      pressedObject_ = hit->gameObject;
      pressPosition_ = pointer.position;
      worldPoint_ = hit->point;
      PointerEvent e = event(pointer);
      e.overTarget = true;
      notifyComponents(*pressedObject_, "onPointerDown", always, [&](Component& c) { c.onPointerDown(e); });
    }
  } else if (pressedObject_ && pointer.held && !pointer.pressed) {
    // Drags start on the frame after the press, since the press frame sends onPointerDown instead.
    PointerEvent e = event(pointer);
    auto hit = pick(pointer.position);
    e.overTarget = hit && hit->gameObject == pressedObject_;
    notifyComponents(*pressedObject_, "onPointerDrag", always, [&](Component& c) { c.onPointerDrag(e); });
  }
  // Separate from the chain above, so a press and release latched in the same frame send both down
  // and up.
  if (pointer.released && pressedObject_) {
    PointerEvent e = event(pointer);
    auto hit = pick(pointer.position);
    e.overTarget = hit && hit->gameObject == pressedObject_;
    Ref<GameObject> target = pressedObject_;
    // Cleared before the calls, so onPointerUp handlers already see pressedObject() as null.
    pressedObject_.reset();
    if (target) notifyComponents(*target, "onPointerUp", always, [&](Component& c) { c.onPointerUp(e); });
  } else if (!pointer.held && !pointer.released) {
    pressedObject_.reset();  // the press ended while its object was gone
  }
  hover(pointer, overUi);
}

}  // namespace tp
