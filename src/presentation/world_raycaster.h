// SPDX-License-Identifier: MIT
#pragma once
#include "platform/ui/graphic_raycaster.h"

/// The ray caster of a world-space canvas, ranked against the other canvases
/// by `SortOrder` instead of its canvas's sorting order: where canvases
/// overlap under the pointer, the higher priority takes the event.
///
/// Scene data: {"type": "WorldRaycaster", "SortOrder": 1} in place of the
/// canvas's GraphicRaycaster.
class WorldRaycaster : public tp::GraphicRaycaster {
 public:
  int sortOrderPriority() const override;
  static void bind(tp::Binder<WorldRaycaster>& b);

 private:
  int SortOrder = 0;
};
