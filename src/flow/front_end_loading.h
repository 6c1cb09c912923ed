// SPDX-License-Identifier: MIT
#pragma once
#include <algorithm>

#include "platform/reflect/scene_manager.h"
#include "platform/ui/slider.h"

/// Shows an asynchronous load's progress on a slider of the front end: the
/// progress divided by 0.99, clamped to 0..1, so the bar is full once the
/// scene is built.
inline void showLoadProgress(tp::Slider& slider, const tp::AsyncOperation& operation) {
  slider.setValue(std::clamp(operation.progress() / 0.99f, 0.0f, 1.0f));
}
