// SPDX-License-Identifier: MIT
#pragma once

namespace tp {

/// The engine's clocks. Scaled time stops while the time scale is 0.
struct Clock {
  double time = 0;               // scaled seconds since start
  double unscaledTime = 0;
  double deltaTime = 0;          // this frame's scaled delta
  double unscaledDeltaTime = 0;
  double timeScale = 1;
  double fixedDeltaTime = 0.02;  // physics step, scaled seconds
  double fixedTime = 0;
  double maxDeltaTime = 1.0 / 3;  // real deltas are clamped to this
  long long frameCount = 0;
  long long fixedStepCount = 0;
  bool inFixedStep = false;
};

/// Static access to the current engine's clock, for game code.
class Time {
 public:
  /// The scaled delta of this frame (the fixed step inside fixedUpdate).
  static double deltaTime();
  static double unscaledDeltaTime();
  static double time();
  static double unscaledTime();
  static double fixedDeltaTime();
  static double timeScale();
  /// Sets the global time scale (clamped at 0 from below).
  static void setTimeScale(double scale);
  static long long frameCount();
};

}  // namespace tp
