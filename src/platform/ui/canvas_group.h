// SPDX-License-Identifier: MIT
#pragma once
#include "platform/core/component.h"
#include "platform/reflect/binder_fwd.h"

namespace tp {

class GameObject;

/// Settings for a whole UI subtree:
/// - alpha multiplies the colour alpha of every graphic below it (groups
///   nest by multiplying). It changes only how things look: an element under
///   a group with alpha 0 still takes and blocks clicks.
/// - blocksRaycasts false lets pointer rays pass through the subtree's
///   elements to whatever is below them.
/// - interactable false makes every Selectable below it non-interactable (they
///   still block clicks).
/// - ignoreParentGroups stops the groups above from applying.
/// A disabled group, or one on an inactive object, has no effect.
class CanvasGroup : public Component {
 public:
  /// 0..1 (values outside count as the nearest end).
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  /// The product of the alphas of the groups enclosing `object` (its own included).
  static float alphaOf(const GameObject& object);
  /// Whether the groups enclosing `object` let pointer rays hit it.
  static bool allowsRaycasts(const GameObject& object);
  /// Whether the groups enclosing `object` allow interaction.
  static bool allowsInteraction(const GameObject& object);

  static void bind(Binder<CanvasGroup>& b);

 private:
  void setAlpha(float a) { alpha = a; }
};

}  // namespace tp
