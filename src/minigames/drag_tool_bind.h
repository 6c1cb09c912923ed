// SPDX-License-Identifier: MIT
#pragma once
// For the .cpp files of the drag tools: binds the shared frame's fields.
#include "minigames/drag_tool.h"
#include "platform/reflect/registry.h"
#include "platform/render/camera.h"
#include "platform/render/particle_system.h"
#include "platform/ui/button.h"

template <class T>
void DragTool::bindDragTool(tp::Binder<T>& b) {
  b.field("parentObj", &DragTool::parentObj)
      .field("startPos", &DragTool::startPos)
      .field("endPos", &DragTool::endPos)
      .field("particle", &DragTool::particle)
      .field("finish", &DragTool::finish)
      .field("mainCamera", &DragTool::mainCamera)
      .field("Dragging", &DragTool::Dragging)
      .field("Offset", &DragTool::Offset)
      .field("position", &DragTool::position)
      .field("current", &DragTool::current);
}
