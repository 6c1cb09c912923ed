// SPDX-License-Identifier: MIT
#pragma once
#include <optional>
#include <string>

#include <glm/vec2.hpp>

#include "platform/core/component.h"
#include "platform/reflect/binder_fwd.h"
#include "platform/ui/pointer_handlers.h"

namespace tp {

class RectTransform;

/// An on-screen stick in a UI canvas: the object's rectangle is the ring,
/// `knob` a child element anchored at its middle. A finger (or the mouse)
/// pressed on the ring holds the stick: the knob follows it, kept inside
/// the ring's circle (radius half the ring's smaller side), and its offset
/// over that radius is the stick's value, held on the axes `horizontalAxis`
/// and `verticalAxis` (-1 to 1, up and right positive). Lifting the finger
/// clears the axes (keys and gamepad drive them again) and springs the knob
/// back to the middle over `springSeconds` of unscaled time. Other fingers
/// go on to other elements or turn the view meanwhile.
///
/// Scene data: {"type": "VirtualJoystick", "knob": <RectTransform>}
class VirtualJoystick : public Component, public PointerDownHandler, public DragHandler, public PointerUpHandler {
 public:
  Ref<RectTransform> knob;
  std::string horizontalAxis = "Horizontal";
  std::string verticalAxis = "Vertical";
  float springSeconds = 0.12f;

  /// The stick's value now (0 while no finger holds it).
  glm::vec2 value() const { return value_; }
  bool held() const { return finger_.has_value(); }

  void onPointerDownUI(const UIPointerEvent& e) override;
  void onDragUI(const UIPointerEvent& e) override;
  void onPointerUpUI(const UIPointerEvent& e) override;
  void update() override;
  void onDisable() override;
  static void bind(Binder<VirtualJoystick>& b);

 private:
  void follow(glm::vec2 screenPoint);
  void release();

  std::optional<int> finger_;  // the UI pointer holding the stick
  glm::vec2 value_{0.0f};
  glm::vec2 springFrom_{0.0f};
  float springTime_ = -1;  // < 0: not springing
};

}  // namespace tp
