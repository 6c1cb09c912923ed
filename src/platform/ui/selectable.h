// SPDX-License-Identifier: MIT
#pragma once
#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/reflect/binder_fwd.h"
#include "platform/ui/graphic.h"
#include "platform/ui/pointer_handlers.h"

namespace tp {

/// The shared part of buttons and sliders: the `interactable` flag and a
/// colour tint of `targetGraphic` (the Graphic on the same object unless set)
/// for its normal, hovered, pressed and disabled states.
/// A Selectable that is not interactable ignores the pointer but its graphics
/// still block it: clicks on it go nowhere, not to what lies below.
class Selectable : public Component,
                   public PointerDownHandler,
                   public PointerUpHandler,
                   public PointerEnterHandler,
                   public PointerExitHandler {
 public:
  enum class State { Normal, Highlighted, Pressed, Disabled };

  bool interactable = true;
  Ref<Graphic> targetGraphic;
  glm::vec4 normalColor{1, 1, 1, 1};
  glm::vec4 highlightedColor{0.96f, 0.96f, 0.96f, 1};
  glm::vec4 pressedColor{0.78f, 0.78f, 0.78f, 1};
  glm::vec4 disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

  /// interactable, active and enabled, and no enclosing canvas group forbids it.
  bool isInteractable() const;
  State state() const;
  /// Sets the target graphic's tint from the state (the UI does this on every
  /// pointer event and before drawing).
  void refreshTint();

  void awake() override;
  void onDisable() override;
  void onPointerDownUI(const UIPointerEvent& e) override;
  void onPointerUpUI(const UIPointerEvent& e) override;
  void onPointerEnterUI(const UIPointerEvent& e) override;
  void onPointerExitUI(const UIPointerEvent& e) override;

 protected:
  template <class T>
  static void bindSelectable(Binder<T>& b) {
    b.field("interactable", &Selectable::interactable)
        .field("targetGraphic", &Selectable::targetGraphic)
        .field("normalColor", &Selectable::normalColor)
        .field("highlightedColor", &Selectable::highlightedColor)
        .field("pressedColor", &Selectable::pressedColor)
        .field("disabledColor", &Selectable::disabledColor)
        .template op<bool>("SetInteractable", &Selectable::setInteractable);
  }
  bool pointerDown_ = false;
  bool pointerInside_ = false;

 private:
  void setInteractable(bool on) {
    interactable = on;
    refreshTint();
  }
};

}  // namespace tp
