// SPDX-License-Identifier: MIT
#pragma once
#include "platform/core/component.h"
#include "platform/physics/physics_types.h"
#include "platform/reflect/binder_fwd.h"
#include "platform/ui/pointer_handlers.h"

/// On a UI slider: pressing it frees the vertical position of
/// `UnderWaterPlayer`'s rigid body; releasing it starts "wait", which 0.2 s
/// later sets the slider back to 0 and restores the constraints captured on
/// creation. The drag, drop and exit events do nothing.
class DragDrop : public tp::Component,
                 public tp::PointerDownHandler,
                 public tp::PointerUpHandler,
                 public tp::BeginDragHandler,
                 public tp::DragHandler,
                 public tp::EndDragHandler,
                 public tp::DropHandler,
                 public tp::PointerExitHandler {
 public:
  static constexpr float kRestoreSeconds = 0.2f;

  tp::Ref<tp::GameObject> UnderWaterPlayer;
  tp::RigidbodyConstraints originalConstrains = tp::RigidbodyConstraints::None;

  void RealPosition() {}

  void awake() override;
  void onPointerDownUI(const tp::UIPointerEvent& e) override;
  void onPointerUpUI(const tp::UIPointerEvent& e) override;
  void onBeginDragUI(const tp::UIPointerEvent&) override {}
  void onDragUI(const tp::UIPointerEvent&) override {}
  void onEndDragUI(const tp::UIPointerEvent&) override {}
  void onDropUI(const tp::UIPointerEvent&) override {}
  void onPointerExitUI(const tp::UIPointerEvent&) override {}
  static void bind(tp::Binder<DragDrop>& b);

 private:
  tp::Sequence wait();
};
