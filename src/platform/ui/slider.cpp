// SPDX-License-Identifier: MIT
#include "platform/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/reflect/registry.h"
#include "platform/ui/ui_values.h"

namespace tp {

// Keeps a number within a range, mirrors it into the anchors of the fill and handle, and turns
// pointer positions back into numbers. A press or drag goes through followPointer to
// setNormalizedValue, and the public setters join it in set(), which clamps, stores, redraws and
// then notifies. The stored value_ is clamped again on reading, so a range changed later still
// bounds what value() returns. low() and high() put the two limits in order, and low() logs
// swapped limits once per slider.
float Slider::low() const {
  if (minValue > maxValue && !reportedRange_) {
    warning("Slider on '" + node().path() + "': minValue " + std::to_string(minValue) + " is above maxValue " +
            std::to_string(maxValue) + "; using them the other way round");
    reportedRange_ = true;
  }
  return std::min(minValue, maxValue);
}

float Slider::high() const { return std::max(minValue, maxValue); }

float Slider::clampValue(float v) const {
  // NaN is caught first because std::clamp cannot bring it into range; it becomes the low end.
  v = std::isnan(v) ? low() : std::clamp(v, low(), high());
  return wholeNumbers ? std::round(v) : v;
}

float Slider::value() const { return clampValue(value_); }

float Slider::normalizedValue() const {
  float lo = low(), hi = high();
  // With a range of 2 to 10 and a value of 4 this gives 0.25; an empty range gives 0 instead of
  // dividing by zero.
  return hi - lo > 0 ? (value() - lo) / (hi - lo) : 0;
}

void Slider::setNormalizedValue(float t) { set(low() + (high() - low()) * std::clamp(t, 0.0f, 1.0f), true, false); }

void Slider::setValue(float v) { set(v, true, true); }

void Slider::setValueWithoutNotify(float v) { set(v, false, true); }

void Slider::set(float v, bool notify, bool logOutside) {
  float lo = low(), hi = high();
  if (logOutside) v = clampLogged(v, lo, hi, *this, "value");
  float next = clampValue(v);
  // Read through the clamp before value_ is overwritten: with 8 stored and maxValue lowered to 5,
  // setting 5 counts as no change.
  float before = value();
  value_ = next;
  updateVisuals();
  // Comes last, so listeners find the new value and anchors in place.
  if (notify && next != before) onValueChanged.invoke(Value(next));
}

void Slider::updateVisuals() {
  bool vertical = direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
  bool reverse = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
  int axis = vertical ? 1 : 0;
  float t = normalizedValue();
  if (RectTransform* fill = fillRect.get()) {
    glm::vec2 lo(0.0f), hi(1.0f);
    if (reverse)
      lo[axis] = 1 - t;
    else
      hi[axis] = t;
    fill->setAnchorMin(lo);
    fill->setAnchorMax(hi);
  }
  if (RectTransform* handle = handleRect.get()) {
    glm::vec2 lo(0.0f), hi(1.0f);
    // Both anchors meet at one point: at t 0.25 a reversed handle sits at 0.75, where the reversed
    // fill begins.
    lo[axis] = hi[axis] = reverse ? 1 - t : t;
    handle->setAnchorMin(lo);
    handle->setAnchorMax(hi);
  }
}

void Slider::followPointer(const UIPointerEvent& e) {
  if (!isInteractable()) return;
  // The area the value runs along: the handle's or the fill's parent, else the slider.
  RectTransform* area = nullptr;
  if (RectTransform* h = handleRect.get()) area = h->parentRectTransform();
  if (!area)
    if (RectTransform* f = fillRect.get()) area = f->parentRectTransform();
  if (!area) area = RectTransform::of(gameObject());
  if (!area) return;
  glm::vec2 local;
  if (!area->screenPointToLocal(e.position, local)) return;
  Rect r = area->rect();
  bool vertical = direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
  bool reverse = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
  int axis = vertical ? 1 : 0;
  float extent = r.size()[axis];
  // An extent of zero or NaN would spoil the division below.
  if (!(extent > 0)) return;
  // In an area from -50 to 50, a local position of 25 gives 0.75, or 0.25 when reversed.
  float t = std::clamp((local[axis] - r.min[axis]) / extent, 0.0f, 1.0f);
  setNormalizedValue(reverse ? 1 - t : t);
}

void Slider::awake() {
  Selectable::awake();
  // The bound "value" field is value_ itself, so the range is applied here, without running
  // onValueChanged.
  float v = value_;
  value_ = clampLogged(v, low(), high(), *this, "value");
  value_ = clampValue(value_);
  updateVisuals();
}

void Slider::onPointerDownUI(const UIPointerEvent& e) {
  Selectable::onPointerDownUI(e);
  followPointer(e);
}

void Slider::onDragUI(const UIPointerEvent& e) { followPointer(e); }

void Slider::bind(Binder<Slider>& b) {
  bindSelectable(b);
  b.enumeration<SliderDirection>("SliderDirection", {{"LeftToRight", SliderDirection::LeftToRight},
                                                     {"RightToLeft", SliderDirection::RightToLeft},
                                                     {"BottomToTop", SliderDirection::BottomToTop},
                                                     {"TopToBottom", SliderDirection::TopToBottom}})
      .field("fillRect", &Slider::fillRect)
      .field("handleRect", &Slider::handleRect)
      .field("direction", &Slider::direction)
      .field("minValue", &Slider::minValue)
      .field("maxValue", &Slider::maxValue)
      .field("wholeNumbers", &Slider::wholeNumbers)
      .field("value", &Slider::value_)
      .field("onValueChanged", &Slider::onValueChanged)
      .op<float>("SetValue", &Slider::setValue);
}

TP_REGISTER_COMPONENT(Slider);

}  // namespace tp
