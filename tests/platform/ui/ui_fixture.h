// SPDX-License-Identifier: MIT
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/reflect/registry.h"
#include "platform/reflect/scene_loader.h"
#include "platform/render/camera.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/navigation_marker.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/sprite.h"
#include "platform/ui/ui_events.h"
#include "platform/ui/ui_system.h"

namespace tp::test {

/// `{x}` in a braced list gives x itself, not [x]: this undoes that.
inline Json asArray(Json j) { return j.is_array() ? j : j.is_null() ? Json::array() : Json::array({std::move(j)}); }

/// Adds the keys of `extra` (null or an object) to `target`.
inline void merge(Json& target, const Json& extra) {
  if (extra.is_object()) target.update(extra);
}


/// Records the UI pointer events it gets as "object.event" lines.
class UiProbe : public Component, public PointerHandler {
 public:
  static std::vector<std::string>& journal() {
    static std::vector<std::string> lines;
    return lines;
  }
  void onPointerDownUI(const UIPointerEvent&) override { note("down"); }
  void onPointerUpUI(const UIPointerEvent&) override { note("up"); }
  void onPointerClickUI(const UIPointerEvent&) override { note("click"); }
  void onBeginDragUI(const UIPointerEvent&) override { note("beginDrag"); }
  void onDragUI(const UIPointerEvent& e) override {
    note("drag");
    lastDrag = e.position;
  }
  void onEndDragUI(const UIPointerEvent&) override { note("endDrag"); }
  void onDropUI(const UIPointerEvent&) override { note("drop"); }
  void onPointerEnterUI(const UIPointerEvent&) override { note("enter"); }
  void onPointerExitUI(const UIPointerEvent&) override { note("exit"); }
  void note(const char* what) { journal().push_back(gameObject().name() + "." + what); }
  glm::vec2 lastDrag{0.0f};
  static void bind(Binder<UiProbe>&) {}
};

/// Counts the calls of its operation "Hit" (wired into click lists).
class ClickCounter : public Component {
 public:
  static std::vector<std::string>& hits() {
    static std::vector<std::string> lines;
    return lines;
  }
  void Hit() { hits().push_back(gameObject().name()); }
  static void bind(Binder<ClickCounter>& b) { b.op("Hit", &ClickCounter::Hit); }
};

/// Keeps the values given to its operation "Record" (wired as a dynamic call).
class ValueProbe : public Component {
 public:
  std::vector<float> values;
  void Record(float v) { values.push_back(v); }
  static void bind(Binder<ValueProbe>& b) { b.op<float>("Record", &ValueProbe::Record); }
};

/// An engine with a 1280 x 720 screen, every marker switched on, no cached sprites.
class UiTest : public ::testing::Test {
 protected:
  UiTest() {
    Camera::setScreenSize({1280, 720});
    NavigationMarker::setAllVisible(true);
    Sprite::clearCache();
    UiProbe::journal().clear();
    ClickCounter::hits().clear();
  }
  ~UiTest() override {
    Camera::setScreenSize({1280, 720});
    NavigationMarker::setAllVisible(true);
  }

  /// Loads `objects` as the active scene and runs one frame.
  void load(const Json& objects) {
    engine.replaceActiveScene(SceneLoader::parse(Json{{"objects", asArray(objects)}}, "test", "UiTest"));
    engine.step(1.0 / 60);
  }
  GameObject& object(const std::string& path) {
    GameObject* o = engine.activeScene().findByPath(path);
    if (!o) throw std::runtime_error("no object " + path);
    return *o;
  }
  template <class T>
  T& get(const std::string& path) {
    T* t = object(path).getComponent<T>();
    if (!t) throw std::runtime_error(path + " has no such component");
    return *t;
  }
  /// A press and release at `point` on the injected pointer.
  void tap(glm::vec2 point) {
    UIEvents::pointerDown(point);
    UIEvents::pointerUp(point);
  }

  Engine engine;
};

/// A screen-space canvas object with a scaler for 1280 x 720 and a ray caster.
inline Json canvas(const std::string& name, Json children, int sortingOrder = 0, float match = 0) {
  return {{"name", name},
          {"components",
           {{{"type", "Canvas"}, {"sortingOrder", sortingOrder}},
            {{"type", "CanvasScaler"}, {"referenceResolution", {1280, 720}}, {"matchWidthOrHeight", match}},
            {{"type", "GraphicRaycaster"}}}},
          {"children", asArray(std::move(children))}};
}

/// An element centred on its parent, `offset` from the centre, of `size`.
inline Json element(const std::string& name, glm::vec2 offset, glm::vec2 size, Json components = Json::array(),
                    Json children = Json::array()) {
  Json list = {{{"type", "RectTransform"}, {"anchoredPosition", {offset.x, offset.y}}, {"sizeDelta", {size.x, size.y}}}};
  for (auto& c : asArray(components)) list.push_back(c);
  return {{"name", name}, {"id", name}, {"components", list}, {"children", asArray(std::move(children))}};
}

/// A button with an image, its click wired to its own ClickCounter.
inline Json button(const std::string& name, glm::vec2 offset, glm::vec2 size, Json extra = Json::object()) {
  Json b = {{"type", "Button"}, {"onClick", {{{"target", name}, {"component", "ClickCounter"}, {"op", "Hit"}}}}};
  merge(b, extra);
  return element(name, offset, size, {{{"type", "Image"}}, b, {{"type", "ClickCounter"}}});
}

}  // namespace tp::test
