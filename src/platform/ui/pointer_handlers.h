// SPDX-License-Identifier: MIT
#pragma once
#include <glm/glm.hpp>

#include "platform/core/game_object.h"
#include "platform/core/ref.h"

namespace tp {

/// What a UI pointer handler is told. Positions are screen pixels, origin at
/// the bottom-left corner, y up (the same space as world positions under a
/// screen-space canvas).
struct UIPointerEvent {
  int pointerId = 0;
  glm::vec2 position{0.0f};
  /// Movement since the previous event of this pointer.
  glm::vec2 delta{0.0f};
  glm::vec2 pressPosition{0.0f};
  /// True between begin drag and end drag.
  bool dragging = false;
  /// The topmost raycast target under the pointer now (may be empty).
  Ref<GameObject> target;
  /// The object that took the press (see UISystem).
  Ref<GameObject> pressed;
  /// The object receiving the drag events.
  Ref<GameObject> dragged;
};

// UI pointer handlers. A component takes UI pointer events by deriving, next
// to Component, from the interfaces of the events it wants:
//
//   class ToolDrag : public Component, public PointerDownHandler,
//                    public DragHandler, public PointerUpHandler { ... };
//
// An event goes to the topmost raycast target under the pointer and from
// there up the parent chain to the first object that has an active and
// enabled component with that interface; every such component of that object
// gets it (each call inside the callback guard). So a handler for one event
// does not stop other events from reaching handlers further up. Enter and
// exit go to every object of the hovered chain that starts or stops being
// under the pointer. PointerHandler takes all of them at once (empty defaults).

class PointerDownHandler {
 public:
  virtual ~PointerDownHandler() = default;
  virtual void onPointerDownUI(const UIPointerEvent& e) = 0;
};

/// Sent to the object that took the press, wherever the pointer is released.
class PointerUpHandler {
 public:
  virtual ~PointerUpHandler() = default;
  virtual void onPointerUpUI(const UIPointerEvent& e) = 0;
};

/// A press and release on the same object without the pointer leaving it.
class PointerClickHandler {
 public:
  virtual ~PointerClickHandler() = default;
  virtual void onPointerClickUI(const UIPointerEvent& e) = 0;
};

/// Dragging starts once the held pointer has moved `UISystem::dragThreshold`
/// pixels from where it was pressed.
class BeginDragHandler {
 public:
  virtual ~BeginDragHandler() = default;
  virtual void onBeginDragUI(const UIPointerEvent& e) = 0;
};

class DragHandler {
 public:
  virtual ~DragHandler() = default;
  virtual void onDragUI(const UIPointerEvent& e) = 0;
};

class EndDragHandler {
 public:
  virtual ~EndDragHandler() = default;
  virtual void onEndDragUI(const UIPointerEvent& e) = 0;
};

/// Sent to the object under the pointer when a drag ends over it.
class DropHandler {
 public:
  virtual ~DropHandler() = default;
  virtual void onDropUI(const UIPointerEvent& e) = 0;
};

class PointerEnterHandler {
 public:
  virtual ~PointerEnterHandler() = default;
  virtual void onPointerEnterUI(const UIPointerEvent& e) = 0;
};

class PointerExitHandler {
 public:
  virtual ~PointerExitHandler() = default;
  virtual void onPointerExitUI(const UIPointerEvent& e) = 0;
};

/// Every UI pointer event, each with an empty default: override the ones you need.
/// Deriving from it takes every event at this object (none passes on to parents).
class PointerHandler : public PointerDownHandler,
                       public PointerUpHandler,
                       public PointerClickHandler,
                       public BeginDragHandler,
                       public DragHandler,
                       public EndDragHandler,
                       public DropHandler,
                       public PointerEnterHandler,
                       public PointerExitHandler {
 public:
  void onPointerDownUI(const UIPointerEvent&) override {}
  void onPointerUpUI(const UIPointerEvent&) override {}
  void onPointerClickUI(const UIPointerEvent&) override {}
  void onBeginDragUI(const UIPointerEvent&) override {}
  void onDragUI(const UIPointerEvent&) override {}
  void onEndDragUI(const UIPointerEvent&) override {}
  void onDropUI(const UIPointerEvent&) override {}
  void onPointerEnterUI(const UIPointerEvent&) override {}
  void onPointerExitUI(const UIPointerEvent&) override {}
};

}  // namespace tp
