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

namespace {

// The walk of forEachUIObject without its copy of each child list: nothing
// here changes the tree, and this runs for every pointer raycast.
void collectGraphics(const GameObject& o, std::vector<Graphic*>& out) {
  if (!o.activeInHierarchy()) return;
  // Most objects have no graphic, and this answer is kept; those before the first are none.
  if (const Graphic* first = o.getComponent<Graphic>()) {
    const auto& list = o.components();
    auto at = std::find_if(list.begin(), list.end(), [&](const auto& c) { return c.get() == first; });
    for (; at != list.end(); ++at)
      if (auto* g = dynamic_cast<Graphic*>(at->get()); g && g->isActiveAndEnabled()) out.push_back(g);
  }
  for (const Node* c : o.node().children()) collectGraphics(c->gameObject(), out);
}

}  // namespace

std::vector<Graphic*> graphicsOf(const Canvas& canvas) {
  std::vector<Graphic*> out;
  collectGraphics(canvas.gameObject(), out);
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
    // The cheap tests first: the field, the rectangle, then the canvas groups above.
    if (g->raycastTarget && g->rectTransform().containsScreenPoint(point) && g->isRaycastable()) hits.push_back(g);
  std::reverse(hits.begin(), hits.end());
  return hits;
}

TP_REGISTER_COMPONENT(GraphicRaycaster);

}  // namespace tp
