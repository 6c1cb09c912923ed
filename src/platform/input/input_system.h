// SPDX-License-Identifier: MIT
#pragma once
#include <set>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/engine_system.h"
#include "platform/input/input_state.h"
#include "platform/input/look_drag.h"
#include "platform/input/pointer_picking.h"

namespace tp {

class UISystem;

/// Frame step 3: latches the input fed since the last frame, lets the UI
/// have the primary pointer (see setUiPointerHandler), picks colliders, hands
/// the UI every other finger, and turns the drags on the free screen into the
/// look axes (LookDrag).
class InputSystem : public EngineSystem {
 public:
  ~InputSystem() override;
  /// The running engine's input (created on first use).
  static InputSystem& get();
  FramePhase phase() const override { return FramePhase::Input; }
  void input() override;

  InputState& state() { return state_; }
  PointerPicking& picking() { return picking_; }
  /// Logs an unknown axis name once.
  void reportUnknownAxis(std::string_view name);

 private:
  InputState state_;
  PointerPicking picking_;
  LookDrag look_;
  const UISystem* ui_ = nullptr;  // found once there is one; it lives as long as the engine
  std::set<std::string, std::less<>> unknownAxes_;
};

}  // namespace tp
