// SPDX-License-Identifier: MIT
#include "platform/physics/collider_2d.h"

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/physics/physics_system.h"
#include "platform/reflect/registry.h"

namespace tp {

// Registers 2D colliders with the physics system while they are enabled, and works out a box's
// canvas rectangle on request from its own size or from a UI element beside it.
void Collider2D::onEnable() { PhysicsSystem::get().add(*this); }

void Collider2D::onDisable() {
  if (PhysicsSystem* p = PhysicsSystem::find()) p->remove(*this);
  registered = false;
}

std::optional<CanvasRect> BoxCollider2D::rect() const {
  const Node& n = node();
  if (size.x > 0 && size.y > 0) {
    // A mirrored node has a negative scale, which would swap min and max: size 100 at scale -2
    // must give a half size of 100.
    const glm::vec3 s = glm::abs(n.lossyScale());
    const glm::vec2 half = size * glm::vec2(s.x, s.y) * 0.5f;
    const glm::vec2 c = glm::vec2(n.position()) + offset;
    // A node scaled to zero on x or y falls through to the report below.
    if (half.x > 0 && half.y > 0) return CanvasRect{c - half, c + half};
  } else if (size.x == 0 && size.y == 0) {
    // The first source in component order wins.
    for (const auto& comp : gameObject().components())
      if (auto* source = dynamic_cast<const CanvasRectSource*>(comp.get())) {
        CanvasRect r = source->canvasRect();
        return CanvasRect{r.min + offset, r.max + offset};
      }
  }
  if (!reportedBadRect) {
    error("BoxCollider2D on '" + n.path() + "': size (" + std::to_string(size.x) + ", " + std::to_string(size.y) +
          ") is degenerate and no UI rectangle is there to take; it touches nothing");
    reportedBadRect = true;
  }
  return std::nullopt;
}

void BoxCollider2D::bind(Binder<BoxCollider2D>& b) {
  bindCollider2D(b);
  b.field("offset", &BoxCollider2D::offset).field("size", &BoxCollider2D::size);
}

TP_REGISTER_COMPONENT(BoxCollider2D);

}  // namespace tp
