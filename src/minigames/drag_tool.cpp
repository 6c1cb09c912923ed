// SPDX-License-Identifier: MIT
#include "minigames/drag_tool.h"

#include "flow/require.h"
#include "platform/core/game_object.h"
#include "platform/input/input.h"
#include "platform/input/pointer_event.h"
#include "platform/physics/shape_colliders.h"
#include "platform/render/camera.h"
#include "platform/ui/button.h"

// Shared motion and counting for the dragged tools. A press calls grab(), drag reports move the
// tool while Dragging is set, and release goes through reattach() and placeAt(). This start() must
// run before the first grab(), which needs mainCamera.
void DragTool::start() {
  mainCamera = tp::Camera::main();
  current = 0;
}

void DragTool::grab() {
  Dragging = true;
  node().setParent(nullptr, true);
  Offset = mainCamera->worldToScreenPoint(node().position()) - tp::Input::mousePosition();
}

void DragTool::onPointerDrag(const tp::PointerEvent&) {
  if (!Dragging) return;
  position = tp::Input::mousePosition();
  // With the tool at screen x 300 and the pointer at 280, Offset is 20; moving the pointer to 400
  // puts the tool at 420.
  node().setPosition(mainCamera->screenToWorldPoint(position + Offset));
}

void DragTool::reattach() { node().setParent(&parentObj->node(), true); }

void DragTool::placeAt(const tp::Ref<tp::GameObject>& pose) {
  const tp::Node& target = pose->node();
  node().setPositionAndRotation(target.position(), target.rotation());
}

void DragTool::removePiece(tp::GameObject& piece) {
  // Makes repeated calls for one piece harmless, which the tools' overlapping delayed removals
  // rely on.
  if (!piece.activeInHierarchy()) return;
  requireComponent<tp::BoxCollider>(piece).setEnabled(false);
  piece.setActive(false);
  ++current;
}

void DragTool::showFinishAbove(int threshold) {
  // The comparison is strict: with a threshold of 60, a count of 60 shows nothing and 61 does.
  if (current > threshold) finish->gameObject().setActive(true);
}
