// SPDX-License-Identifier: MIT
#pragma once
#include <optional>
#include <string_view>

namespace tp {

/// The named ease curves. Scene data and tween arguments use the names
/// "linear", "easeInQuad", "easeOutQuad", "easeInOutQuad", ... (the same for
/// Cubic, Quart, Quint, Sine, Expo, Circ, Back, Bounce, Elastic), "spring"
/// and "punch"; names match ignoring case.
enum class EaseType {
  Linear,
  EaseInQuad, EaseOutQuad, EaseInOutQuad,
  EaseInCubic, EaseOutCubic, EaseInOutCubic,
  EaseInQuart, EaseOutQuart, EaseInOutQuart,
  EaseInQuint, EaseOutQuint, EaseInOutQuint,
  EaseInSine, EaseOutSine, EaseInOutSine,
  EaseInExpo, EaseOutExpo, EaseInOutExpo,
  EaseInCirc, EaseOutCirc, EaseInOutCirc,
  EaseInBack, EaseOutBack, EaseInOutBack,
  EaseInBounce, EaseOutBounce, EaseInOutBounce,
  EaseInElastic, EaseOutElastic, EaseInOutElastic,
  Spring,
  Punch,
};

/// How a tween repeats: "none" (0) runs once, "loop" (1) starts over from
/// the start value, "pingPong" (2) goes to the target and back, forever.
enum class LoopType { None = 0, Loop = 1, PingPong = 2 };

/// The curve's progress at `t` in [0, 1] (clamped): 0 at 0 and 1 at 1 for
/// every curve but punch, which shakes and comes back to 0. Back, elastic and
/// spring overshoot in between.
float ease(EaseType type, float t);

const char* easeTypeName(EaseType type);
/// Tween names and keys compare ignoring ASCII case.
bool equalsIgnoringCase(std::string_view a, std::string_view b);
std::optional<EaseType> easeTypeNamed(std::string_view name);
const char* loopTypeName(LoopType type);
std::optional<LoopType> loopTypeNamed(std::string_view name);

}  // namespace tp
