// SPDX-License-Identifier: MIT
#include "platform/input/input_system.h"

#include "platform/core/guard.h"
#include "platform/core/log.h"

namespace tp {

void InputSystem::input() {
  state_.beginFrame(Engine::current().clock().unscaledDeltaTime);
  const PointerFrame pointer = state_.pointerFrame();
  bool uiTook = false;
  if (const UiPointerHandler& ui = uiPointerHandler()) {
    guarded({nullptr, nullptr, "UI pointer handler"}, [&] { uiTook = ui(pointer); });
  }
  picking_.step(pointer, uiTook);
}

void InputSystem::reportUnknownAxis(std::string_view name) {
  if (unknownAxes_.insert(std::string(name)).second) error("input axis '" + std::string(name) + "' is not set up");
}

}  // namespace tp
