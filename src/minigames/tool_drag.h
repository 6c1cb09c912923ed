// SPDX-License-Identifier: MIT
#pragma once
#include <optional>

#include "platform/core/component.h"
#include "platform/reflect/binder_fwd.h"
#include "platform/ui/pointer_handlers.h"

namespace tp {
class Collider2D;
}

/// A tool button of the healing game (a UI image with a BoxCollider2D),
/// dragged by one finger onto a wound target tagged "btn1", "btn2" or
/// "btn3". Each stay report on a target is one healing step; once the bar
/// is above the full mark the button locks for good (no pointer events, no
/// collider), glides back to `temp` at 35 pixels a frame and "bandagetrue"
/// runs. The button named "Btn1" shows the bar's panel and the hint hand
/// while held. Only the pointer that pressed the button drags it.
class ToolDrag : public tp::Component,
                 public tp::PointerDownHandler,
                 public tp::DragHandler,
                 public tp::PointerUpHandler {
 public:
  static constexpr float kGlidePixels = 35;

  bool isDone = false;
  tp::Ref<tp::GameObject> temp;

  void update() override;
  void onDisable() override;
  void onPointerDownUI(const tp::UIPointerEvent& e) override;
  void onDragUI(const tp::UIPointerEvent& e) override;
  void onPointerUpUI(const tp::UIPointerEvent& e) override;
  void onTriggerEnter2D(tp::Collider2D& other) override;
  void onTriggerStay2D(tp::Collider2D& other) override;
  static void bind(tp::Binder<ToolDrag>& b);

 private:
  bool isFirstTool() const;
  void showBarAndHand(bool show);
  std::optional<int> holder_;  // the UI pointer dragging the button
  bool locked_ = false;        // healed: the finger no longer moves it
};
