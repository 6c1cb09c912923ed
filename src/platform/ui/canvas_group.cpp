// SPDX-License-Identifier: MIT
#include "platform/ui/canvas_group.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/reflect/registry.h"

namespace tp {
namespace {

/// Calls `visit` for each effective group from `object` upwards; stops when
/// `visit` returns false or a group ignores its parents.
template <class F>
void forEachGroup(const GameObject& object, F&& visit) {
  for (const Node* n = &object.node(); n; n = n->parent()) {
    if (!n->gameObject().getComponent<CanvasGroup>()) continue;  // the common case, answered from the object
    for (CanvasGroup* g : n->gameObject().getComponents<CanvasGroup>()) {
      if (!g->isActiveAndEnabled()) continue;
      if (!visit(*g)) return;
      if (g->ignoreParentGroups) return;
    }
  }
}

}  // namespace

float CanvasGroup::alphaOf(const GameObject& object) {
  float a = 1;
  forEachGroup(object, [&](const CanvasGroup& g) {
    a *= std::clamp(g.alpha, 0.0f, 1.0f);
    return true;
  });
  return a;
}

bool CanvasGroup::allowsRaycasts(const GameObject& object) {
  bool allowed = true;
  forEachGroup(object, [&](const CanvasGroup& g) { return allowed = g.blocksRaycasts; });
  return allowed;
}

bool CanvasGroup::allowsInteraction(const GameObject& object) {
  bool allowed = true;
  forEachGroup(object, [&](const CanvasGroup& g) { return allowed = g.interactable; });
  return allowed;
}

void CanvasGroup::bind(Binder<CanvasGroup>& b) {
  b.field("alpha", &CanvasGroup::alpha)
      .field("interactable", &CanvasGroup::interactable)
      .field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
      .field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups)
      .op<float>("SetAlpha", &CanvasGroup::setAlpha);
}

TP_REGISTER_COMPONENT(CanvasGroup);

}  // namespace tp
