// SPDX-License-Identifier: MIT
#include "platform/ui/ui_system.h"

#include <algorithm>
#include <cmath>

#include "platform/core/guard.h"
#include "platform/core/log.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic.h"
#include "platform/ui/graphic_raycaster.h"
#include "platform/ui/navigation_marker.h"
#include "platform/ui/outline.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_tree.h"

namespace tp {
namespace {

// Turns pointer positions into handler calls on UI objects, keeps the canvases laid out, and lists
// what to draw. A pointer comes in through handlePointerFrame, pointer or click; raycastAll finds
// the object under it for the first two, and process compares the new state with the stored
// PointerState to choose enter, exit, press, drag, drop and click events. execute sends them, and
// since a handler may destroy objects, they are held by Ref across calls. drawables runs layout
// and refreshTints before it copies anything, because positions and colours depend on them.
constexpr int kTapPointer = -1;  // the pointer of UISystem::click

/// The active and enabled components of `o` that implement H.
template <class H>
std::vector<std::pair<Ref<Component>, H*>> handlersOn(GameObject& o) {
  // A Ref is kept beside each handler pointer so a caller can tell whether the component still
  // lives before using the pointer.
  std::vector<std::pair<Ref<Component>, H*>> out;
  for (const auto& c : o.components())
    if (!c->isDestroyed() && c->isActiveAndEnabled())
      if (H* h = dynamic_cast<H*>(c.get())) out.emplace_back(Ref<Component>(c.get()), h);
  return out;
}

/// The first object from `start` up the parent chain with an H handler.
template <class H>
GameObject* handlerObject(GameObject* start) {
  for (Node* n = start ? &start->node() : nullptr; n; n = n->parent())
    if (!handlersOn<H>(n->gameObject()).empty()) return &n->gameObject();
  return nullptr;
}

/// Calls every H handler of `o`, each in the callback guard.
template <class H, class F>
void execute(GameObject* o, const char* callback, F&& call) {
  if (!o || o->isDestroyed()) return;
  for (auto& [ref, h] : handlersOn<H>(*o)) {
    Component* c = ref.get();
    // An earlier handler in this loop may have destroyed or disabled this component since the list
    // was made.
    if (!c || !c->isActiveAndEnabled()) continue;
    guarded({o, c, callback}, [&call, &h = h] { call(*h); });
  }
}

/// Sends to the first object up the chain from `start` that handles H; returns it.
template <class H, class F>
GameObject* executeHierarchy(GameObject* start, const char* callback, F&& call) {
  GameObject* o = handlerObject<H>(start);
  execute<H>(o, callback, std::forward<F>(call));
  return o;
}

bool contains(const std::vector<Ref<GameObject>>& chain, const GameObject* o) {
  return std::any_of(chain.begin(), chain.end(), [&](const Ref<GameObject>& r) { return r.get() == o; });
}

}  // namespace

UISystem::UISystem() {
  setUiPointerHandler([this](const PointerFrame& frame) { return handlePointerFrame(frame); });
}

// The registered handler holds this, so it has to go before the object does.
UISystem::~UISystem() { setUiPointerHandler({}); }

UISystem* UISystem::find() { return Engine::exists() ? Engine::current().findSystem<UISystem>() : nullptr; }

void UISystem::input() { layout(); }

void UISystem::add(Canvas& canvas) {
  if (std::none_of(canvases_.begin(), canvases_.end(), [&](const Ref<Canvas>& c) { return c.get() == &canvas; }))
    canvases_.emplace_back(&canvas);
}

void UISystem::remove(Canvas& canvas) {
  std::erase_if(canvases_, [&](const Ref<Canvas>& c) { return !c || c.get() == &canvas; });
}

std::vector<Canvas*> UISystem::canvases() const {
  // Scene order settles ties only, so it is worked out only for canvases that tie.
  struct Entry {
    Canvas* canvas;
    mutable std::vector<int> order;
    const std::vector<int>& sceneKey() const {
      if (order.empty()) order = canvas->gameObject().sceneOrder();
      return order;
    }
  };
  std::vector<Entry> list;
  for (const Ref<Canvas>& r : canvases_) {
    Canvas* c = r.get();
    if (c && c->isActiveAndEnabled() && c->isRootCanvas()) list.push_back({c, {}});
  }
  // Back to front: world canvases first, then by sortingOrder, then scene order. drawables emits
  // in this order, and raycastAll uses the position in it as canvasIndex, so at equal raycaster
  // priority the canvas drawn later is hit first.
  std::stable_sort(list.begin(), list.end(), [](const Entry& a, const Entry& b) {
    bool aWorld = a.canvas->renderMode == RenderMode::WorldSpace, bWorld = b.canvas->renderMode == RenderMode::WorldSpace;
    if (aWorld != bWorld) return aWorld;
    if (a.canvas->sortingOrder != b.canvas->sortingOrder) return a.canvas->sortingOrder < b.canvas->sortingOrder;
    return a.sceneKey() < b.sceneKey();
  });
  std::vector<Canvas*> out;
  for (auto& e : list) out.push_back(e.canvas);
  return out;
}

namespace {

/// Lays out `o`'s active tree in draw order; `force` syncs every element.
void layOutTree(GameObject& o, bool force) {
  // The answer of layOut becomes force for everything below, so a parent's change is passed down;
  // objects without a RectTransform hand it on unchanged.
  if (RectTransform* rt = RectTransform::of(o)) force = rt->layOut(force);
  const std::vector<Node*>& children = o.node().children();
  for (size_t i = 0; i < children.size(); ++i)
    if (GameObject& child = children[i]->gameObject(); child.activeInHierarchy()) layOutTree(child, force);
}

}  // namespace

void UISystem::addElement(RectTransform& element) {
  if (element.elementIndex_ >= 0) return;
  element.elementIndex_ = static_cast<int>(elements_.size());
  elements_.push_back({&element, &element.node()});
}

void UISystem::removeElement(RectTransform& element) {
  const auto at = static_cast<size_t>(element.elementIndex_);
  if (element.elementIndex_ < 0 || at >= elements_.size() || elements_[at].rect != &element) return;
  // The last element fills the gap, which avoids shifting the rest but changes the order: with 5
  // elements, removing index 1 moves index 4 to 1.
  elements_[at] = elements_.back();
  elements_[at].rect->elementIndex_ = static_cast<int>(at);
  elements_.pop_back();
  // Cleared last: when the element was itself at the back, the step before the pop has just
  // written its index again.
  element.elementIndex_ = -1;
}

bool UISystem::takeLayoutWrites() {
  bool written = laidOutWrites_ != layoutWrites_;
  laidOutWrites_ = layoutWrites_;
  // No write reports a new parent, so the parents are compared here. The element is
  // marked rather than compared again, so that one the walk never reaches (outside
  // every canvas) is not found again in every frame.
  for (const Element& e : elements_)
    if (Node* parent = e.node->parent(); parent != e.rect->laidOutParent_) {
      e.rect->laidOutParent_ = parent;
      e.rect->layoutDirty_ = true;
      written = true;
    }
  return written;
}

void UISystem::layout() {
  const bool written = takeLayoutWrites();
  // Each root canvas is laid out on its own, so their drawing order does not matter here.
  for (size_t i = 0; i < canvases_.size(); ++i) {
    Canvas* c = canvases_[i].get();
    if (!c || !c->isActiveAndEnabled() || !c->isRootCanvas()) continue;
    const Canvas::LayoutInputs now = c->layoutInputs();
    // A settled canvas is skipped only while nothing was written anywhere; one write makes all
    // active root canvases walk their trees.
    if (!written && c->settled(now)) continue;
    c->followScreen(now);  // the root follows the screen every frame; it costs one element
    // Without a write, a move or new inputs every element is where the walk would put it.
    if (const bool full = c->takeFullLayout(now); full || written) layOutTree(c->gameObject(), full);
  }
}

void UISystem::refreshTints() {
  for (Canvas* c : canvases())
    forEachUIObject(c->gameObject(), [](GameObject& o) {
      for (Selectable* s : o.getComponents<Selectable>()) s->refreshTint();
    });
}

std::vector<UIRaycastHit> UISystem::raycastAll(glm::vec2 point) {
  std::vector<UIRaycastHit> hits;
  std::vector<Canvas*> list = canvases();
  for (size_t i = 0; i < list.size(); ++i) {
    GraphicRaycaster* raycaster = list[i]->raycaster();
    if (!raycaster || !raycaster->isActiveAndEnabled()) continue;
    int priority = raycaster->sortOrderPriority();
    std::vector<Graphic*> found = raycaster->raycast(point);  // topmost first
    // The list comes topmost first, so depth counts down: three hits on one canvas get 3, 2 and 1,
    // and the largest depth is on top.
    for (size_t k = 0; k < found.size(); ++k)
      hits.push_back({found[k], raycaster, priority, static_cast<int>(i), static_cast<int>(found.size() - k)});
  }
  std::stable_sort(hits.begin(), hits.end(), [](const UIRaycastHit& a, const UIRaycastHit& b) {
    if (a.sortOrderPriority != b.sortOrderPriority) return a.sortOrderPriority > b.sortOrderPriority;
    if (a.canvasIndex != b.canvasIndex) return a.canvasIndex > b.canvasIndex;
    return a.depth > b.depth;
  });
  return hits;
}

GameObject* UISystem::topmostAt(glm::vec2 point) {
  auto hits = raycastAll(point);
  return hits.empty() ? nullptr : &hits.front().graphic->gameObject();
}

namespace {

/// How far an element is scaled between its canvas and itself.
float scaleInCanvas(const Node& element, const Node& canvas) {
  float s = 1;
  // The canvas's own scale is left out: an element at 0.5 in a panel at 0.8 gives 0.4.
  for (const Node* n = &element; n && n != &canvas; n = n->parent()) s *= std::abs(n->localScale().y);
  return s;
}

}  // namespace

std::vector<UIDrawable> UISystem::drawables() {
  layout();
  refreshTints();
  std::vector<UIDrawable> out;
  // The navigation display lies over the HUD (sorting order 0 and below) and
  // under screen canvases sorted above it, so a panel hides the markers.
  bool markersDrawn = false;
  auto drawMarkers = [&] {
    for (UIDrawable& d : NavigationMarker::drawables()) out.push_back(std::move(d));
    markersDrawn = true;
  };
  for (Canvas* c : canvases()) {
    bool world = c->renderMode == RenderMode::WorldSpace;
    // World canvases sort first and screen canvases by rising order, so everything that belongs
    // under the markers is already in the list here.
    if (!markersDrawn && !world && c->sortingOrder > kMarkerSortingOrder) drawMarkers();
    float scale = c->scaleFactor();
    for (Graphic* g : graphicsOf(*c)) {
      UIDrawable d;
      d.object = &g->gameObject();
      d.graphic = g;
      d.worldSpace = world;
      d.sortingOrder = c->sortingOrder;
      d.scale = scale;
      RectTransform& rt = g->rectTransform();
      d.corners = rt.worldCorners();
      d.screenRect = rt.screenRect();
      d.color = g->drawColor();
      if (auto* image = dynamic_cast<const Image*>(g)) {
        d.kind = UIDrawable::Kind::Image;
        d.sprite = image->sprite;
        d.type = image->type;
        d.fillMethod = image->fillMethod;
        d.fillAmount = image->fillAmount();
        d.fillOrigin = image->fillOrigin;
        d.fillClockwise = image->fillClockwise;
      } else if (auto* text = dynamic_cast<const Text*>(g)) {
        d.kind = UIDrawable::Kind::Text;
        d.text = text->text;
        d.fontSize = static_cast<float>(text->fontSize) * scale;
        // On a screen canvas the rect's corners carry the element's own scale (a panel
        // that opens by growing) and so must its letters; a world canvas's corners
        // give the painter both.
        if (!world) d.fontSize *= scaleInCanvas(g->node(), c->node());
        d.alignment = text->alignment;
      }
      if (Outline* o = g->getComponent<Outline>(); o && o->isActiveAndEnabled()) {
        d.outline = true;
        d.outlineColor = o->effectColor;
        // The outline fades with its canvas group and, if asked, with the graphic: a group alpha
        // of 0.8 and a tint alpha of 0.5 on an opaque graphic leave an opaque outline at 0.4.
        d.outlineColor.a *= CanvasGroup::alphaOf(g->gameObject()) * (o->useGraphicAlpha ? g->color.a * g->tint.a : 1);
        d.outlineDistance = o->effectDistance * scale;
      }
      out.push_back(std::move(d));
    }
  }
  // No screen canvas was sorted above the markers, so they go last, over everything.
  if (!markersDrawn) drawMarkers();
  return out;
}

UIPointerEvent UISystem::event(const PointerState& p, int id, glm::vec2 delta) const {
  UIPointerEvent e;
  e.pointerId = id;
  e.position = p.position;
  e.delta = delta;
  e.pressPosition = p.pressPosition;
  e.dragging = p.dragging;
  e.target = p.target;
  e.pressed = p.press;
  e.dragged = p.drag;
  return e;
}

void UISystem::hover(PointerState& p, const UIPointerEvent& base, GameObject* hit) {
  std::vector<Ref<GameObject>> chain;
  // The chain runs from the hit object up to the root, so parents count as hovered along with the
  // child.
  for (Node* n = hit ? &hit->node() : nullptr; n; n = n->parent()) chain.emplace_back(&n->gameObject());
  std::vector<Ref<GameObject>> old = std::move(p.hovered);
  p.hovered = chain;
  p.target = Ref<GameObject>(hit);
  UIPointerEvent e = base;
  e.target = p.target;
  // Two chains in one tree share their upper part, so each walk stops at the first shared object.
  // Moving from A/B/C to A/D sends exit to C and B and enter to D; A gets neither.
  for (const Ref<GameObject>& o : old) {
    if (contains(chain, o.get())) break;
    execute<PointerExitHandler>(o.get(), "onPointerExitUI", [&](PointerExitHandler& h) { h.onPointerExitUI(e); });
  }
  for (const Ref<GameObject>& o : chain) {
    if (contains(old, o.get())) break;
    execute<PointerEnterHandler>(o.get(), "onPointerEnterUI", [&](PointerEnterHandler& h) { h.onPointerEnterUI(e); });
  }
  // Leaving the pressed object while held forfeits the click; only a new press sets the flag
  // again, so sliding back does not help.
  if (p.held && p.press && !contains(p.hovered, p.press.get())) p.eligibleForClick = false;
}

void UISystem::process(PointerState& p, int id, glm::vec2 position, bool held, GameObject* hit) {
  glm::vec2 delta = p.known ? position - p.position : glm::vec2(0.0f);
  p.position = position;
  p.known = true;
  Ref<GameObject> target(hit);
  // Hover comes before press and release so that a control knows the pointer is inside by then:
  // Selectable needs both flags for Pressed.
  hover(p, event(p, id, delta), hit);
  hit = target.get();  // an enter handler may have destroyed it

  if (held && !p.held) {
    p.held = true;
    // Decided once per press: one that begins on nothing stays unclaimed even if it later slides
    // over the UI.
    p.claimed = hit != nullptr;
    p.pressPosition = position;
    p.eligibleForClick = true;
    p.dragging = false;
    p.press.reset();
    p.drag.reset();
    if (!hit) return;
    UIPointerEvent e = event(p, id, delta);
    GameObject* pressed =
        executeHierarchy<PointerDownHandler>(hit, "onPointerDownUI", [&](PointerDownHandler& h) { h.onPointerDownUI(e); });
    hit = target.get();
    // With no down handler in the chain, the nearest click handler becomes the pressed object, so
    // a plain click target still works.
    if (!pressed) pressed = handlerObject<PointerClickHandler>(hit);
    p.press = Ref<GameObject>(pressed);
    p.drag = Ref<GameObject>(handlerObject<DragHandler>(hit));
    return;
  }

  if (held && p.held) {
    // Dragging starts only at dragThreshold from the press point, so a slightly unsteady click
    // drags nothing.
    if (p.drag && !p.dragging && glm::distance(position, p.pressPosition) >= dragThreshold) {
      p.dragging = true;
      UIPointerEvent e = event(p, id, delta);
      execute<BeginDragHandler>(p.drag.get(), "onBeginDragUI", [&](BeginDragHandler& h) { h.onBeginDragUI(e); });
      // A drag taken by another object, such as a draggable parent around a button, ends the
      // press: the button gets its up and no click. When one object takes both, as a Slider does,
      // the press goes on.
      if (p.press && p.press != p.drag) {
        execute<PointerUpHandler>(p.press.get(), "onPointerUpUI", [&](PointerUpHandler& h) { h.onPointerUpUI(e); });
        p.eligibleForClick = false;
        p.press.reset();
      }
    }
    if (p.dragging && p.drag && delta != glm::vec2(0.0f)) {
      UIPointerEvent e = event(p, id, delta);
      execute<DragHandler>(p.drag.get(), "onDragUI", [&](DragHandler& h) { h.onDragUI(e); });
    }
    return;
  }

  if (!held && p.held) {
    p.held = false;
    UIPointerEvent e = event(p, id, delta);
    GameObject* pressed = p.press.get();
    execute<PointerUpHandler>(pressed, "onPointerUpUI", [&](PointerUpHandler& h) { h.onPointerUpUI(e); });
    hit = target.get();
    // A click needs the press and the release to resolve to the same click object and the pointer
    // not to have left it. p.press is tested beside the raw pointer because the up handler may
    // have destroyed the object.
    if (pressed && p.eligibleForClick && p.press && handlerObject<PointerClickHandler>(hit) == pressed) {
      ++p.clicks;
      execute<PointerClickHandler>(pressed, "onPointerClickUI", [&](PointerClickHandler& h) { h.onPointerClickUI(e); });
    }
    if (p.dragging) {
      // Drop goes to whatever lies under the pointer, and comes before the dragged object hears
      // that the drag has ended.
      if (GameObject* under = target.get())
        executeHierarchy<DropHandler>(under, "onDropUI", [&](DropHandler& h) { h.onDropUI(e); });
      execute<EndDragHandler>(p.drag.get(), "onEndDragUI", [&](EndDragHandler& h) { h.onEndDragUI(e); });
    }
    p.press.reset();
    p.drag.reset();
    p.dragging = false;
    p.eligibleForClick = false;
  }
}

void UISystem::pointer(int id, glm::vec2 position, bool held) {
  PointerState& p = pointers_[id];
  process(p, id, position, held, topmostAt(position));
}

bool UISystem::handlePointerFrame(const PointerFrame& f) {
  const int id = f.pointerId;
  PointerState& p = pointers_[id];
  // A pointer that neither hovers nor presses (never placed, a lifted finger) is over nothing.
  const bool over = f.hovers || f.pressed || f.held || f.released;
  // Still over nothing, where it was: there is no event to send.
  if (!over && !p.held && p.known && p.position == f.position && p.hovered.empty() && !p.target) {
    // Pointer 0 keeps its state between frames; others are dropped so that lifted ones do not pile
    // up.
    if (id != 0) pointers_.erase(id);
    return false;
  }
  Ref<GameObject> hit(over ? topmostAt(f.position) : nullptr);
  // A release before a press within the frame (up, then down again).
  if (p.held && f.released && f.pressed) process(p, id, f.position, false, hit.get());
  // A press and release within one frame, with held false, send the press here and the release in
  // the next call, so a quick tap still clicks.
  if (f.pressed && !p.held) process(p, id, f.position, true, hit.get());
  process(p, id, f.position, f.held, hit.get());
  // Read before the erase below, which ends the life of p. The release frame still counts as
  // claimed, since process leaves that flag alone when the pointer lifts.
  const bool claimed = (f.pressed || f.held || f.released) && p.claimed;
  if (id != 0 && !f.held) pointers_.erase(id);  // a lifted finger's pointer is gone
  return claimed;
}

bool UISystem::takesPointer(int id) const {
  auto it = pointers_.find(id);
  return it != pointers_.end() && it->second.claimed;
}

bool UISystem::isPointerHeld(int id) const {
  auto it = pointers_.find(id);
  return it != pointers_.end() && it->second.held;
}

bool UISystem::isPointerOverUI(int id) const {
  auto it = pointers_.find(id);
  return it != pointers_.end() && it->second.target;
}

bool UISystem::click(GameObject& object) {
  const std::string path = object.node().path();
  if (!object.activeInHierarchy()) {
    warning("UI click on '" + path + "': the object is inactive; nothing happens");
    return false;
  }
  if (!CanvasGroup::allowsRaycasts(object)) {
    warning("UI click on '" + path + "': a canvas group above it lets the pointer through; nothing happens");
    return false;
  }
  glm::vec2 at(0.0f);
  if (RectTransform* rt = RectTransform::of(object)) at = rt->screenRect().center();
  GameObject* clickable = handlerObject<PointerClickHandler>(&object);
  Selectable* selectable = clickable ? clickable->getComponent<Selectable>() : nullptr;
  // Taken before the events go out, because a click handler may disable its own button.
  bool interactable = !selectable || selectable->isInteractable();
  // A state of its own keeps the tap apart from the stored pointers; the three steps give enter
  // and down, then up and click, then exit.
  PointerState tap;
  Ref<GameObject> target(&object);
  process(tap, kTapPointer, at, true, target.get());
  process(tap, kTapPointer, at, false, target.get());
  process(tap, kTapPointer, at, false, nullptr);
  // The count covers clicks sent, not accepted: a button that is not interactable still gets the
  // event, so that case is checked separately.
  if (tap.clicks == 0) {
    warning("UI click on '" + path + "': nothing there takes clicks");
    return false;
  }
  if (!interactable) {
    log("UI click on '" + path + "': the button is not interactable; nothing happens");
    return false;
  }
  return true;
}

}  // namespace tp
