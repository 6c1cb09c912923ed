// SPDX-License-Identifier: MIT
#include "platform/input/pointer_picking.h"

#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/guard.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"

namespace tp {
namespace {

std::optional<RaycastHit> pick(glm::vec2 position) {
  Camera* camera = Camera::main();
  if (!camera) return std::nullopt;
  const Ray ray = camera->screenPointToRay(glm::vec3(position, 0.0f));
  return Physics::raycast(ray, camera->view().farClip);
}

template <class F>
void tell(GameObject& object, const char* callback, F&& call) {
  if (!object.activeInHierarchy()) return;
  std::vector<Ref<Component>> receivers;
  for (const auto& c : object.components()) receivers.emplace_back(c.get());
  for (const auto& r : receivers)
    if (Component* c = r.get(); c && object.activeInHierarchy()) guarded({&object, c, callback}, [&] { call(*c); });
}

}  // namespace

GameObject* PointerPicking::pressedObject() const { return pressedObject_.get(); }

PointerEvent PointerPicking::event(const PointerFrame& pointer) const {
  PointerEvent e;
  e.position = pointer.position;
  e.delta = pointer.delta;
  e.pressPosition = pressPosition_;
  e.worldPoint = worldPoint_;
  return e;
}

void PointerPicking::step(const PointerFrame& pointer, bool uiTookPress) {
  if (pointer.pressed && !pressedObject_ && !uiTookPress) {
    if (auto hit = pick(pointer.position)) {
      pressed_ = hit->collider;
      pressedObject_ = hit->gameObject;
      pressPosition_ = pointer.position;
      worldPoint_ = hit->point;
      PointerEvent e = event(pointer);
      e.overTarget = true;
      tell(*pressedObject_, "onPointerDown", [&](Component& c) { c.onPointerDown(e); });
    }
  } else if (pressedObject_ && pointer.held && !pointer.pressed) {
    PointerEvent e = event(pointer);
    auto hit = pick(pointer.position);
    e.overTarget = hit && hit->gameObject == pressedObject_;
    tell(*pressedObject_, "onPointerDrag", [&](Component& c) { c.onPointerDrag(e); });
  }
  if (pointer.released && pressedObject_) {
    PointerEvent e = event(pointer);
    auto hit = pick(pointer.position);
    e.overTarget = hit && hit->gameObject == pressedObject_;
    Ref<GameObject> target = pressedObject_;
    pressed_.reset();
    pressedObject_.reset();
    if (target) tell(*target, "onPointerUp", [&](Component& c) { c.onPointerUp(e); });
  } else if (!pointer.held && !pointer.released) {
    pressed_.reset();  // the press ended while its object was gone
    pressedObject_.reset();
  }
}

}  // namespace tp
