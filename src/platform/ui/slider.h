// SPDX-License-Identifier: MIT
#pragma once
#include "platform/reflect/event_list.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"

namespace tp {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

/// A UI slider: a value between minValue and maxValue (whole numbers only
/// when wholeNumbers is set), shown by stretching `fillRect` and placing
/// `handleRect` along the direction inside their parents. Pressing or
/// dragging it while interactable moves the value to the pointer.
/// `onValueChanged` runs, with the new value as its dynamic argument,
/// whenever the value changes (not when it is set to what it already is).
/// A value set outside the range is clamped with one log line naming the
/// slider and the value; the pointer clamps silently.
class Slider : public Selectable, public DragHandler {
 public:
  Ref<RectTransform> fillRect;
  Ref<RectTransform> handleRect;
  SliderDirection direction = SliderDirection::LeftToRight;
  float minValue = 0;
  float maxValue = 1;
  bool wholeNumbers = false;
  EventList onValueChanged;

  float value() const;
  void setValue(float v);
  /// Sets the value without running onValueChanged.
  void setValueWithoutNotify(float v);
  /// The value as 0..1 of the range.
  float normalizedValue() const;
  void setNormalizedValue(float t);

  void awake() override;
  void onPointerDownUI(const UIPointerEvent& e) override;
  void onDragUI(const UIPointerEvent& e) override;
  static void bind(Binder<Slider>& b);

 private:
  float low() const;
  float high() const;
  float clampValue(float v) const;
  void set(float v, bool notify, bool logOutside);
  void updateVisuals();
  void followPointer(const UIPointerEvent& e);

  float value_ = 0;
  mutable bool reportedRange_ = false;
};

}  // namespace tp
