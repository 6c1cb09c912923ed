// SPDX-License-Identifier: MIT
#pragma once
#include <string>

#include "platform/core/component.h"
#include "platform/reflect/binder_fwd.h"
#include "platform/reflect/event_list.h"

namespace tp {
class Slider;
}

/// A hold task: while the button is held (`brushCheck`) `Character` plays a
/// held animation and `brushSlider` grows 0.003 a frame up to `maxValue`.
/// The first time it reaches the mark the bar hides and resets and
/// "invokefunction" runs `afterBrush`, then `waitEvent` `waitTime` seconds
/// later; it completes only once. Releasing keeps the progress.
class brushingTeeth : public tp::Component {
 public:
  static constexpr float kFullMark = 0.93f;
  static constexpr float kStep = 0.003f;

  tp::Ref<tp::Slider> brushSlider;
  tp::EventList afterBrush;
  tp::EventList waitEvent;
  bool brushCheck = false;
  bool endBrush = false;
  float waitTime = 0;
  float maxValue = 0;
  tp::Ref<tp::GameObject> Character;

  /// Pointer down: fills, and the bool parameter `name` becomes true.
  void onClick(const std::string& name);
  /// Pointer up: stops filling, and `name` becomes false.
  void onclickUp(const std::string& name);
  /// Layer 1 of the character on (and filling), or filling off (and layer 1 off).
  void pickAnim(bool pick);
  void pickAnim1(bool pick);
  /// Runs the end sequence now, whatever the bar shows.
  void callCoRoutine();

  void start() override;
  void update() override;
  static void bind(tp::Binder<brushingTeeth>& b);

 private:
  tp::Sequence invokefunction();
};
