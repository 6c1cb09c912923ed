// SPDX-License-Identifier: MIT
#include "platform/ui/graphic_raycaster.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/reflect/registry.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_tree.h"

namespace tp {

std::vector<Graphic*> graphicsOf(const Canvas& canvas) {
  std::vector<Graphic*> out;
  forEachUIObject(canvas.gameObject(), [&](GameObject& o) {
    if (!o.getComponent<Graphic>()) return;  // most objects have none, and this answer is kept
    for (Graphic* g : o.getComponents<Graphic>())
      if (g->isActiveAndEnabled()) out.push_back(g);
  });
  return out;
}

Canvas* GraphicRaycaster::canvas() const { return getComponent<Canvas>(); }

int GraphicRaycaster::sortOrderPriority() const {
  Canvas* c = canvas();
  return c ? c->sortingOrder : 0;
}

std::vector<Graphic*> GraphicRaycaster::raycast(glm::vec2 point) const {
  std::vector<Graphic*> hits;
  Canvas* c = canvas();
  if (!c) return hits;
  for (Graphic* g : graphicsOf(*c))
    if (g->isRaycastable() && g->rectTransform().containsScreenPoint(point)) hits.push_back(g);
  std::reverse(hits.begin(), hits.end());
  return hits;
}

TP_REGISTER_COMPONENT(GraphicRaycaster);

}  // namespace tp
