// SPDX-License-Identifier: MIT
#pragma once
#include <string>

#include "presentation/tween_arguments.h"

/// Turns its own object while active: activation resumes the object's paused
/// tweens and starts one rotate-by tween; deactivation pauses every tween of
/// the object.
///
/// `st` is the argument key the amount goes under, so the scene picks the
/// axis: "x", "y" or "z" turn about that axis by FinalRotation full turns.
///
/// Scene data: {"type": "RotateHelper", "FinalRotation": 1, "easeType": "linear",
///   "loopType": "loop", "time": 1, "st": "y"}
class RotateHelper : public TweenArguments {
 public:
  /// The amount to turn by, in full turns (1 = 360 degrees).
  float FinalRotation = 0;
  /// The tween argument FinalRotation is passed under.
  std::string st;

  void onEnable() override;
  void onDisable() override;
  static void bind(tp::Binder<RotateHelper>& b);
};
