// SPDX-License-Identifier: MIT
#include "platform/input/input_system.h"

#include "platform/core/guard.h"
#include "platform/core/log.h"
#include "platform/render/camera.h"
#include "platform/ui/ui_system.h"

namespace tp {

namespace {

/// Whether the UI takes `pointer` this frame.
bool uiTakes(const PointerFrame& pointer) {
  bool took = false;
  if (const UiPointerHandler& ui = uiPointerHandler())
    guarded({nullptr, nullptr, "UI pointer handler"}, [&] { took = ui(pointer); });
  return took;
}

/// The system get() found last and its engine: game code reads the input several
/// times a frame, and finding a system by type costs a cast per system.
struct Latest {
  const Engine* engine = nullptr;
  InputSystem* system = nullptr;
};

Latest& latest() {
  static Latest l;
  return l;
}

}  // namespace

InputSystem& InputSystem::get() {
  Engine& engine = Engine::current();
  Latest& l = latest();
  if (l.engine != &engine || !l.system) l = {&engine, &engine.system<InputSystem>()};
  return *l.system;
}

// An engine's systems go with it, so a system still named here names a live engine.
InputSystem::~InputSystem() {
  if (latest().system == this) latest() = {};
}

void InputSystem::input() {
  state_.releaseOutside(Camera::screenSize());
  state_.beginFrame(Engine::current().clock().unscaledDeltaTime);
  const PointerFrame pointer = state_.pointerFrame();
  const bool uiTook = uiTakes(pointer);
  if (!ui_) ui_ = UISystem::find();
  picking_.step(pointer, uiTook, ui_ && ui_->isPointerOverUI(0));
  glm::vec2 look = look_.step(pointer, uiTook || picking_.pressedObject());
  for (const Touch& touch : state_.touches()) {
    if (touch.pointerId == 0) continue;  // the primary pointer, done above
    const PointerFrame finger = pointerFrameOf(touch);
    look += look_.step(finger, uiTakes(finger));
  }
  state_.addLook(look);
}

void InputSystem::reportUnknownAxis(std::string_view name) {
  if (unknownAxes_.insert(std::string(name)).second) error("input axis '" + std::string(name) + "' is not set up");
}

}  // namespace tp
