// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>
#include <map>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/engine.h"
#include "platform/core/engine_system.h"
#include "platform/core/ref.h"
#include "platform/input/pointer_event.h"
#include "platform/ui/draw_list.h"
#include "platform/ui/pointer_handlers.h"

namespace tp {

class Canvas;
class Graphic;
class GraphicRaycaster;
class RectTransform;

/// One UI element under a screen point.
struct UIRaycastHit {
  Graphic* graphic = nullptr;  ///< valid inside the calling callback only
  GraphicRaycaster* raycaster = nullptr;
  int sortOrderPriority = 0;
  int canvasIndex = 0;  ///< the canvas's place in draw order
  int depth = 0;        ///< higher is drawn later within its canvas
};

/// The UI's event system and its view for the renderer.
///
/// Pointer events: the input step hands the primary pointer to the UI once
/// per frame (setUiPointerHandler); tests and the sim may feed pointers
/// directly with pointer() or UIEvents. Each change of a pointer is turned
/// into UI events for the topmost raycast target under it (see
/// pointer_handlers.h for who receives them):
/// - moving: exit for the objects no longer under it, enter for the new ones;
/// - press: pointer down; the object that takes it is the first with a
///   pointer-down handler up the chain (else the first with a click handler);
///   the first with a drag handler up the chain becomes the drag target;
/// - moving while held: once dragThreshold pixels from the press point,
///   begin drag on the drag target (a press target other than the drag
///   target gets pointer up then and loses its click), then drag on each move;
/// - release: pointer up on the press target; click on it when the pointer
///   is over it again and never left it since the press; drop on the object
///   under the pointer and end drag when a drag was going on.
/// A press over a UI element is the UI's: no 3D collider gets it.
class UISystem : public EngineSystem {
 public:
  UISystem();
  ~UISystem() override;

  /// The running engine's UI (created on first use).
  static UISystem& get() { return Engine::current().system<UISystem>(); }
  /// Null when no engine runs or it has no UI yet.
  static UISystem* find();

  /// Before the input system's pointer step, which calls back into the UI.
  FramePhase phase() const override { return FramePhase::Ui; }
  /// Frame step 3: lays out every canvas.
  void input() override;

  // Canvases (the Canvas component registers itself).
  void add(Canvas& canvas);
  void remove(Canvas& canvas);
  /// The enabled root canvases in draw order: world-space ones first, then
  /// by ascending sortingOrder, then scene order.
  std::vector<Canvas*> canvases() const;
  /// Brings every element's rectangle up to date with the screen and its parents.
  /// The roots of the canvases follow the screen every time; their trees are
  /// walked only after a write that can move an element (noteLayoutWrite), an
  /// element's move to another parent, or a change of a canvas's screen size,
  /// scale factor or render mode: otherwise the walk would sync nothing.
  void layout();
  /// Every write that can move an element calls this: anchors, pivot or size,
  /// an element awoken, enabled or destroyed, a canvas enabled, disabled or
  /// destroyed. One count serves
  /// every engine; a write in another one costs a walk that finds nothing.
  static void noteLayoutWrite() { ++layoutWrites_; }
  /// The enabled elements, whose parents the layout compares with the last walk's.
  void addElement(RectTransform& element);
  void removeElement(RectTransform& element);

  /// Raycastable elements of every canvas with a GraphicRaycaster under
  /// `point` (screen pixels), topmost first.
  std::vector<UIRaycastHit> raycastAll(glm::vec2 point);
  /// The object of the topmost raycast target under `point`, or null.
  GameObject* topmostAt(glm::vec2 point);

  /// Screen canvases sorted above this draw over the navigation markers.
  static constexpr int kMarkerSortingOrder = 0;
  /// What to draw, in draw order (see UIDrawable): the canvases, with the
  /// navigation markers after the last screen canvas whose sorting order is
  /// at most kMarkerSortingOrder.
  std::vector<UIDrawable> drawables();

  /// Pointer `id` is at `position` (screen pixels), held or not: sends the
  /// events this change brings, now.
  void pointer(int id, glm::vec2 position, bool held);
  /// The input step's call: runs the frame's press, moves and release of one
  /// pointer (the primary pointer 0, or a finger's); true when the UI takes
  /// the pointer this frame. A pointer that does not hover and is not
  /// pressed, held or released is over nothing (its elements get their exit).
  bool handlePointerFrame(const PointerFrame& frame);
  /// Whether the hold of pointer `id` that is going on (or just ended)
  /// began on a UI element.
  bool takesPointer(int id = 0) const;
  bool isPointerHeld(int id) const;
  /// Whether a raycast target is under pointer `id` now.
  bool isPointerOverUI(int id = 0) const;

  /// A tap on `object` as a finger gives it (enter, down, up, click, exit),
  /// on a pointer of its own; nothing reaches it when it is inactive. Returns
  /// whether a click handler on it ran; otherwise one log line says why.
  bool click(GameObject& object);

  /// Pixels the held pointer must move before dragging starts.
  float dragThreshold = 10;

 private:
  struct PointerState {
    glm::vec2 position{0.0f};
    bool known = false;
    bool held = false;
    bool claimed = false;
    bool dragging = false;
    bool eligibleForClick = false;
    int clicks = 0;  // click events sent
    glm::vec2 pressPosition{0.0f};
    Ref<GameObject> target;
    std::vector<Ref<GameObject>> hovered;  // target and its ancestors
    Ref<GameObject> press;
    Ref<GameObject> drag;
  };
  void process(PointerState& p, int id, glm::vec2 position, bool held, GameObject* hit);
  void hover(PointerState& p, const UIPointerEvent& e, GameObject* hit);
  UIPointerEvent event(const PointerState& p, int id, glm::vec2 delta) const;
  void refreshTints();

  /// Whether anything that the walk reacts to happened since the last one.
  bool takeLayoutWrites();

  std::vector<Ref<Canvas>> canvases_;
  struct Element {
    RectTransform* rect;  // knows its place here (RectTransform::elementIndex_)
    Node* node;
  };
  std::vector<Element> elements_;
  inline static std::uint64_t layoutWrites_ = 0;
  std::uint64_t laidOutWrites_ = ~std::uint64_t(0);  // the count at the last walk; none yet
  std::map<int, PointerState> pointers_;
};

}  // namespace tp
