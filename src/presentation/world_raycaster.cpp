// SPDX-License-Identifier: MIT
#include "presentation/world_raycaster.h"

#include "platform/reflect/registry.h"

// Replaces the inherited priority with the SortOrder field, which the scene sets through bind and
// which is 0 otherwise.
int WorldRaycaster::sortOrderPriority() const { return SortOrder; }

void WorldRaycaster::bind(tp::Binder<WorldRaycaster>& b) {
  bindRaycaster(b);
  b.field("SortOrder", &WorldRaycaster::SortOrder);
}

TP_REGISTER_COMPONENT(WorldRaycaster);
