// SPDX-License-Identifier: MIT
// Private to the ui module: walks over a canvas's tree in draw order.
#pragma once
#include <vector>

#include "platform/core/game_object.h"

namespace tp {

class Canvas;
class Graphic;

/// Calls `visit` for `root` and each active descendant, parents before
/// children, siblings in order (the UI's draw order).
template <class F>
void forEachUIObject(GameObject& root, F&& visit) {
  if (!root.activeInHierarchy()) return;
  visit(root);
  std::vector<Node*> children = root.node().children();
  for (Node* c : children) forEachUIObject(c->gameObject(), visit);
}

/// The active and enabled graphics of a canvas's tree, in draw order.
std::vector<Graphic*> graphicsOf(const Canvas& canvas);

}  // namespace tp
