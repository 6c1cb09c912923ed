// SPDX-License-Identifier: MIT
#pragma once
#include <array>

#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/physics/canvas_rect.h"
#include "platform/reflect/binder_fwd.h"
#include "platform/ui/rect.h"

namespace tp {

class Canvas;

/// The rectangle of a UI element, laid out inside the rectangle of its
/// parent's RectTransform:
/// - anchorMin / anchorMax: normalised points of the parent rectangle that the
///   element's corners follow; equal anchors pin a point, different anchors
///   stretch the element with its parent.
/// - sizeDelta: the size added to the distance between the anchors (the plain
///   size when the anchors meet).
/// - pivot: the normalised point of the element that its position names and
///   that it rotates and scales about.
/// - anchoredPosition: the pivot's offset from the anchor reference point
///   (the anchors' point under the pivot), in the parent's units.
///
/// The node's local position is the element's position: it is the parent-local
/// pivot point, so moving the node (node().setPosition) moves the element, and
/// reading it gives the pivot. Under a screen-space canvas world positions are
/// screen pixels (origin bottom-left, y up). When the parent's rectangle
/// changes (a new screen size, a resized or re-anchored parent) the element
/// keeps its anchoredPosition: the node is moved along at the next refresh,
/// which happens before any rectangle query and in every frame's input step.
/// The frame's layout pass places only what may have moved: an element whose
/// anchors, pivot or size were written, that was reparented, (re)activated or
/// not yet placed, everything below such an element, and the whole canvas when
/// the screen size, scale factor or render mode changes or the canvas is
/// enabled. Moving the node never needs a layout: no rectangle depends on it.
/// When none of these happened since the last frame the pass costs the canvases' roots.
/// In scene files "anchoredPosition" places the element; the object's
/// "position" keeps only its z. A BoxCollider2D of size 0 on the object takes
/// the element's screen rectangle.
class RectTransform : public Component, public CanvasRectSource {
 public:
  glm::vec2 anchorMin() const { return anchorMin_; }
  glm::vec2 anchorMax() const { return anchorMax_; }
  glm::vec2 pivot() const { return pivot_; }
  glm::vec2 sizeDelta() const { return sizeDelta_; }
  glm::vec2 anchoredPosition() const;
  /// Each setter keeps the anchoredPosition, so the element stays put.
  void setAnchorMin(glm::vec2 v);
  void setAnchorMax(glm::vec2 v);
  void setPivot(glm::vec2 v);
  void setSizeDelta(glm::vec2 v);
  void setAnchoredPosition(glm::vec2 v);
  /// Sets sizeDelta so that the rectangle gets `size` with the current anchors.
  void setSize(glm::vec2 size);

  /// The rectangle in the element's own space: min is -pivot x size.
  Rect rect() const;
  glm::vec2 size() const { return rect().size(); }
  /// The four corners in world space: bottom-left, top-left, top-right,
  /// bottom-right (screen pixels under a screen-space canvas).
  std::array<glm::vec3, 4> worldCorners() const;
  /// The screen-pixel bounds of the element (projected through the canvas's
  /// camera under a world-space canvas; empty when it cannot be seen).
  Rect screenRect() const;
  /// Whether the screen point falls inside the element's rectangle.
  bool containsScreenPoint(glm::vec2 point) const;
  /// The screen point in the element's own space (relative to the pivot);
  /// false when the point's ray misses the element's plane.
  bool screenPointToLocal(glm::vec2 point, glm::vec2& local) const;
  /// The screen rectangle, for 2D colliders on the element's object.
  CanvasRect canvasRect() const override;

  /// The RectTransform of the parent node, or null.
  RectTransform* parentRectTransform() const;
  /// The root canvas the element belongs to (the outermost Canvas above it
  /// through a chain of RectTransforms), or null.
  Canvas* canvas() const;

  /// Brings this element and its ancestors up to date (see the class comment).
  void refresh();
  /// The layout pass's step: syncs when `force` or this element may have
  /// moved; true when it synced, so that everything below follows.
  bool layOut(bool force);
  /// The RectTransform of `object`, or null.
  static RectTransform* of(const GameObject& object) { return object.getComponent<RectTransform>(); }
  /// The RectTransform of `object`, added when missing; its position is taken
  /// from where the node is now.
  static RectTransform& require(GameObject& object);

  void awake() override;
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;
  static void bind(Binder<RectTransform>& b);

 private:
  friend class Canvas;
  friend class UISystem;
  Rect parentRect() const;
  /// The canvas that sets this element's rectangle from the screen, if any.
  Canvas* drivingCanvas() const;
  glm::vec2 anchorReference(const Rect& parentRect) const;
  /// Moves the node with its anchor reference; the parent is up to date.
  void sync();
  void changed();

  glm::vec2 anchorMin_{0.5f};
  glm::vec2 anchorMax_{0.5f};
  glm::vec2 pivot_{0.5f};
  glm::vec2 sizeDelta_{100.0f};
  glm::vec2 anchoredPosition_{0.0f};  // until placed; then the node holds it
  glm::vec2 anchorRef_{0.0f};         // the anchor reference the node was placed against
  bool placed_ = false;
  bool adoptNode_ = false;  // first placement keeps the node where it is
  bool layoutDirty_ = true;       // written since the last layout pass
  Node* laidOutParent_ = nullptr;  // the parent at the last layout pass
  int elementIndex_ = -1;          // the place among the UI's enabled elements
};

}  // namespace tp
