// SPDX-License-Identifier: MIT
#pragma once
#include <vector>

#include "platform/core/component.h"
#include "platform/reflect/binder_fwd.h"
#include "platform/reflect/event_list.h"

namespace tp {
class Slider;
}

/// A hold task: while the button is held (`machineCheck`) the machine
/// wanders towards random `waypoints` at `speed` and `workSlider` grows
/// 0.002 a frame; from 0.7 on the `car`'s ChangeMaterial is enabled; at
/// `maxValue` the slider hides and resets and "invokefunction" runs
/// `afterWash`, then `waitEvent` a second later. Another hold can do it all
/// again. Releasing stops the machine where it is and keeps the progress.
class machineMove : public tp::Component {
 public:
  static constexpr float kFullMark = 0.93f;
  static constexpr float kStep = 0.002f;
  static constexpr float kCarChangeFrom = 0.7f;

  std::vector<tp::Ref<tp::GameObject>> waypoints;
  tp::Ref<tp::GameObject> car;
  int current = 0;
  float speed = 0;
  bool machineCheck = false;
  float WPradius = 1.0f;
  tp::Ref<tp::Slider> workSlider;
  float maxValue = 0;
  tp::EventList afterWash;
  tp::EventList waitEvent;

  void onClick();
  void onclickUp();
  /// Runs the end sequence now.
  void callCoRoutine();

  void start() override;
  void update() override;
  static void bind(tp::Binder<machineMove>& b);

 private:
  tp::Sequence invokefunction();
};
